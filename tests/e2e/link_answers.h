// The link tools' answer files as the end-to-end tests read them: the records, decoded, and a
// record as its fields make it.
#ifndef TESTS_E2E_LINK_ANSWERS_H_
#define TESTS_E2E_LINK_ANSWERS_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/sjis.h"

namespace e2e {

// The answer records of a file, each without its CR LF, decoded.
inline std::vector<std::string> Records(const std::string& bytes, std::size_t size) {
  std::vector<std::string> out;
  for (std::size_t p = 0; p + size <= bytes.size(); p += size) {
    EXPECT_EQ(bytes.substr(p + size - 2, 2), "\r\n");
    out.push_back(text::FromSjis(bytes.substr(p, size - 2)));
  }
  EXPECT_EQ(bytes.size() % size, 0u);
  return out;
}

// A text padded with blanks to `bytes` bytes of its Shift-JIS form.
inline std::string PaddedTo(const std::string& s, std::size_t bytes) {
  return s + std::string(bytes - text::SjisLen(s), ' ');
}

// A part answer as its fields make it: code 7, number 12, name 40 bytes, quantity 5, price 7.
inline std::string PartAnswer(const std::string& code, const std::string& no,
                              const std::string& name, const std::string& quantity,
                              const std::string& price) {
  return PaddedTo(code, 7) + PaddedTo(no, 12) + PaddedTo(name, 40) + PaddedTo(quantity, 5) +
         PaddedTo(price, 7);
}

// An operation answer: code 7, operation 7, a blank, name 60 bytes, index 4 and 5, guarantee 5,
// company 1.
inline std::string OperationAnswer(const std::string& code, const std::string& op,
                                   const std::string& name, const std::string& index1,
                                   const std::string& index2, const std::string& guarantee,
                                   const std::string& company) {
  return PaddedTo(code, 7) + PaddedTo(op, 7) + " " + PaddedTo(name, 60) + PaddedTo(index1, 4) +
         PaddedTo(index2, 5) + PaddedTo(guarantee, 5) + PaddedTo(company, 1);
}

}  // namespace e2e

#endif  // TESTS_E2E_LINK_ANSWERS_H_
