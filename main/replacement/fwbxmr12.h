// fWBxmr12 "置換え部番": the replacement-number dialog. Shows the current estimate line's goods
// number, price and class beside the two substitute numbers that the replacement catalogue
// (POEXT.BTR) lists for the line's HANEXT; the clerk ticks one or both and confirms. The first
// ticked substitute replaces the line's goods number, price, amount and class; with both ticked
// the second goes into a new line directly behind it. Modal; it closes itself once a substitute
// is applied, and every close refreshes the main list.
#ifndef MAIN_REPLACEMENT_FWBXMR12_H_
#define MAIN_REPLACEMENT_FWBXMR12_H_

#include <cstdint>
#include <string>

#include "main/common/bxmr.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace replacement {

// One substitute of the replacement record: the number as the record holds it, its class,
// price and comment.
struct Substitute {
  std::string number;
  std::string soubetu;
  std::string price;
  std::string comment;

  bool HasNumber() const;
};

// Substitute k (1 or 2) of the record in gudtPoext.
Substitute SubstituteOf(const common::Bxmr& b, int k);
// The goods number as a line shows it: 12345-67890, or 12345-67890-12 for a 12-character number;
// a longer number (the field holds 17) keeps its first ten characters, 12345-67890.
std::string NumberForm(const std::string& number);
// The price of a substitute as the dialog shows it: "##,###,###", "" for 0 or a blank price.
std::string PriceLabel(const std::string& price);
// The price as TEKIYOU holds it: PriceLabel right-aligned in 10 characters.
std::string PriceText(const std::string& price);

class fWBxmr12 : public forms::Form {
 public:
  fWBxmr12(forms::Application& app, common::Bxmr& b);

  // 0 when SIHAN.BTR lists commercial numbers for `number`, 1 when it does not (or the number is
  // longer than a goods number), FindInSihan's fault when the file cannot be read (told).
  void ReadSihanRecord(const std::string& number, std::int16_t& result);

  // The dialog's controls, made by the constructor.
  forms::Label* Label9 = nullptr;
  forms::Label* Label1 = nullptr;
  forms::Label* lblBXMBNO = nullptr;
  forms::Label* lblTekiyou = nullptr;
  forms::Label* Label2 = nullptr;
  forms::Label* lblSoubetu = nullptr;
  forms::CheckBox* Check1 = nullptr;
  forms::CheckBox* Check2 = nullptr;
  forms::Label* Label3 = nullptr;
  forms::Label* Label6 = nullptr;
  forms::Label* lblBXMBNO1 = nullptr;
  forms::Label* lblBXMBNO2 = nullptr;
  forms::Label* lblTekiyou1 = nullptr;
  forms::Label* lblTekiyou2 = nullptr;
  forms::Label* Label4 = nullptr;
  forms::Label* Label7 = nullptr;
  forms::Label* lblSoubetu1 = nullptr;
  forms::Label* lblSoubetu2 = nullptr;
  forms::Label* Label5 = nullptr;
  forms::Label* Label8 = nullptr;
  forms::Label* lblTokki1 = nullptr;
  forms::Label* lblTokki2 = nullptr;
  forms::CommandButton* cmdOk = nullptr;
  forms::CommandButton* cmdCancel = nullptr;

 private:
  void Form_Load();
  void Form_Unload(int& cancel);
  void cmdOk_Click();
  void cmdCancel_Click();
  // Writes the substitutes taken into the estimate in one transaction; 0 when nothing was
  // applied, 2 when the first and 1 when only the second was taken.
  int ApplySubstitutes();

  common::Bxmr& b_;
  // The CID of the line the dialog was opened for.
  int cid_ = 0;
};

}  // namespace replacement

#endif  // MAIN_REPLACEMENT_FWBXMR12_H_
