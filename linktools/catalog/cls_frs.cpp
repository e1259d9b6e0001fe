/*
 * Looks up the labour operations of a part code in one schedule file and completes them from a
 * second. SearchFRS gathers the operations in a local list and has ReadOperationDetail find the
 * detail record, which MatchElements holds against the vehicle's position. The list is handed to
 * result_ or select_ only at the end, so an unreadable file leaves both untouched. Initialize must
 * have supplied the vehicle before files are searched, since their paths are built from it.
 */
#include "linktools/catalog/cls_frs.h"

#include "linktools/catalog/bas_basic.h"
#include "linktools/catalog/cls_btrieve.h"
#include "linktools/catalog/cls_car_info.h"
#include "platform/recmgr/status.h"
#include "platform/text/vb.h"

namespace linktools {
namespace {

using text::vb::Mid;
using text::vb::Trim;

// A status of a schedule file that is there but cannot be read: damaged, cut, emptied or of
// another length than its header says (the record manager's I/O error), or not readable. A file
// that is not there has no operations.
bool Unreadable(std::int16_t status) {
  return status == recmgr::kStatusIoError || status == recmgr::kStatusAccessDenied;
}

}  // namespace

void clsFRS::Initialize(clsEnviroment* objEnviroment, clsCarInfo* objCarInfo) {
  env_ = objEnviroment;
  car_ = objCarInfo;
}

std::string clsFRS::ScheduleFile(std::string_view extension) const {
  // The series is both folder and file name, and DriveBuffer is joined without a separator: "D:\"
  // and "X1 " give "D:\FRS\X1\X1.OPA".
  const std::string series = Trim(car_->ModelSeries);
  return car_->DriveBuffer + "FRS\\" + series + "\\" + series + std::string(extension);
}

std::int32_t clsFRS::SearchFRS(std::string_view strPartCode) {
  const std::string code(strPartCode);
  OperationCollection found;
  if (s_.record_manager != nullptr) {
    clsBtrieve opa(*s_.record_manager);
    std::int16_t status = opa.BtrieveOpen(ScheduleFile(".OPA"));
    // The loop counts on a repeated search with the same key to give the next record; the first
    // record of another code ends it.
    while (status == 0) {
      std::string record;
      status = opa.BtrieveSearch(record, code);
      if (status != 0 || Trim(MidA(record, 1, 7)) != Trim(code)) break;
      auto op = std::make_shared<clsOperationAB>();
      op->PartCode = code;
      op->OperationCode = MidA(record, 8, 7);
      op->OperationName = MidA(record, 15, 60);
      op->Guarantee = MidA(record, 75, 5);
      op->CompanyCode = MidA(record, 80, 1);
      op->Unit = MidA(record, 81, 10);
      // A detail result of 0 still keeps the operation, only without its detail fields; -1 drops
      // the whole list, including operations already found.
      if (!Trim(op->OperationCode).empty() && ReadOperationDetail(*op) < 0) return -1;
      found.push_back(std::move(op));
    }
    opa.BtrieveClose();
    // Nothing is answered from a schedule that could not be read: neither "no operation" nor
    // the operations read before the read that failed.
    if (Unreadable(status)) return -1;
  }
  if (found.empty()) {
    auto none = std::make_shared<clsOperationAB>();
    none->PartCode = code;
    none->OperationName = std::string(kNoOperationName);
    AddResultObject(std::move(none));
    return 0;
  }
  if (found.size() == 1) {
    AddResultObject(std::move(found.front()));
    return 1;
  }
  // Replaces the candidates of an earlier part code; the outcomes 0 and 1 leave select_ as it was.
  select_ = std::move(found);
  return 2;
}

std::int16_t clsFRS::ReadOperationDetail(clsOperationAB& op) {
  clsBtrieve opb(*s_.record_manager);
  std::int16_t status = opb.BtrieveOpen(ScheduleFile(".OPB"));
  std::int16_t applied = 0;
  while (status == 0) {
    std::string record;
    status = opb.BtrieveSearch(record, op.OperationCode);
    if (status != 0 || Trim(Mid(record, 1, 7)) != Trim(op.OperationCode)) break;
    if (MatchElements(record)) {
      op.Element1 = Mid(record, 8, 8);
      op.Element2 = Mid(record, 16, 8);
      op.Element3 = Mid(record, 24, 8);
      op.Index1 = Mid(record, 32, 8);
      op.Index2 = Mid(record, 40, 8);
      op.OperationDiv = Mid(record, 48, 1);
      applied = 1;
      break;
    }
  }
  opb.BtrieveClose();
  // A fitting record leaves the loop with status 0, so -1 can only mean that reading failed before
  // one was found.
  return Unreadable(status) ? -1 : applied;
}

bool clsFRS::MatchElements(std::string_view record) {
  const std::string slots[] = {Trim(Mid(record, 8, 8)), Trim(Mid(record, 16, 8)),
                               Trim(Mid(record, 24, 8))};
  // Decided before the position table is touched, so a record without conditions fits even when no
  // position is selected.
  if (slots[0].empty() && slots[1].empty() && slots[2].empty()) return true;
  clsPosition& positions = car_->PosTable();
  positions.MoveSelectedFirst();
  if (positions.IsBOF() || positions.IsEOF()) return false;
  for (const std::string& slot : slots) {
    if (slot.empty()) continue;
    bool met = false;
    // ElementMax is the highest index, not a count, and at most elements 0 to 7 are compared.
    // Order does not matter: conditions "A", blank, "B" fit elements "B", "C", "A".
    for (int e = 0; e <= positions.ElementMax() && e < 8 && !met; ++e) {
      met = Trim(positions.Element(e)) == slot;
    }
    if (!met) return false;
  }
  return true;
}

}  // namespace linktools
