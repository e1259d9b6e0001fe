/*
 * Answers the four library calls from replies prepared beforehand and records each call. Every
 * override packs its arguments, in signature order, into one list for Answer, which records them,
 * picks a reply and writes the reply's texts through the spans into the caller's own buffers. A
 * reply must be set before the call it is to answer. Queues, defaults and recorded calls last as
 * long as the object; ClearCalls empties the recorded calls alone.
 */
#include "platform/bxmr32/fake_export_library.h"

#include <algorithm>

#include "platform/text/sjis.h"
#include "platform/vorn32/disc_file.h"

namespace bxmr32 {
namespace {

// A queued reply is moved out and gone, whereas a default is copied and stays: with two scripted
// replies and a default, the third call and later ones get the default.
FakeExportLibrary::Reply TakeReply(std::deque<FakeExportLibrary::Reply>* queue,
                                   const std::map<std::string, FakeExportLibrary::Reply>& defaults,
                                   const std::string& function) {
  if (queue != nullptr && !queue->empty()) {
    FakeExportLibrary::Reply reply = std::move(queue->front());
    queue->pop_front();
    return reply;
  }
  auto it = defaults.find(function);
  return it == defaults.end() ? FakeExportLibrary::Reply{} : it->second;
}

}  // namespace

void FakeExportLibrary::Script(const std::string& function, Reply reply) {
  scripts_[function].push_back(std::move(reply));
}

// A second default for the same function replaces the first, where Script appends.
void FakeExportLibrary::SetDefault(const std::string& function, Reply reply) {
  defaults_[function] = std::move(reply);
}

std::vector<FakeExportLibrary::Call> FakeExportLibrary::CallsOf(const std::string& function) const {
  std::vector<Call> out;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
               [&](const Call& call) { return call.function == function; });
  return out;
}

core::Result<std::int32_t> FakeExportLibrary::Answer(const std::string& function,
                                                     std::vector<Arg> args) {
  Call call{function, {}, {}, {}};
  for (const Arg& arg : args) {
    if (arg.is_text) {
      call.texts.push_back(text::FromSjis(std::string_view(arg.buffer.data(), arg.buffer.size())));
      call.sizes.push_back(arg.buffer.size());
    } else {
      call.numbers.push_back(arg.number);
    }
  }
  // Recorded before a reply is chosen, so a call that fails is kept too, and its texts show the
  // buffers before any write.
  calls_.push_back(std::move(call));

  auto queue = scripts_.find(function);
  Reply reply = TakeReply(queue == scripts_.end() ? nullptr : &queue->second, defaults_, function);
  // A failure wins over the rest of the reply: neither its writes nor its result are used.
  if (!reply.failure.ok()) return reply.failure;
  for (const auto& [number, utf8] : reply.writes) {
    // Numbers count from 1: 3 for Vornppd_chk is args[2], its answer. One outside the list, such
    // as 0 or 5 there, is skipped, as is one that names a number argument.
    if (number < 1 || static_cast<std::size_t>(number) > args.size()) continue;
    const Arg& arg = args[number - 1];
    if (arg.is_text) vorn32::WriteFront(arg.buffer, text::ToSjis(utf8));
  }
  return reply.result;
}

core::Result<std::int32_t> FakeExportLibrary::Vornstat(std::span<char> drive_list,
                                                       std::int32_t drive_count,
                                                       std::span<char> key1, std::span<char> key2) {
  // The order here fixes the numbers that replies use: drive_count takes 2, so key1 is 3 and key2
  // is 4.
  return Answer(
      "Vornstat",
      {{drive_list, 0, true}, {{}, drive_count, false}, {key1, 0, true}, {key2, 0, true}});
}

core::Result<std::int32_t> FakeExportLibrary::Vornppd_chk(std::span<char> key1,
                                                          std::span<char> part_key,
                                                          std::span<char> answer,
                                                          std::int32_t mode) {
  return Answer("Vornppd_chk",
                {{key1, 0, true}, {part_key, 0, true}, {answer, 0, true}, {{}, mode, false}});
}

core::Result<std::int32_t> FakeExportLibrary::Vornppd_out(std::span<char> key1,
                                                          std::span<char> key2,
                                                          std::span<char> part_key,
                                                          std::int32_t arg4, std::span<char> answer,
                                                          std::int32_t arg6) {
  // The answer buffer is argument 5 here, after arg4; in Vornssd_out it is argument 4.
  return Answer("Vornppd_out", {{key1, 0, true},
                                {key2, 0, true},
                                {part_key, 0, true},
                                {{}, arg4, false},
                                {answer, 0, true},
                                {{}, arg6, false}});
}

core::Result<std::int32_t> FakeExportLibrary::Vornssd_out(std::span<char> key1,
                                                          std::span<char> key2,
                                                          std::span<char> part_key,
                                                          std::span<char> answer,
                                                          std::int32_t arg5) {
  return Answer("Vornssd_out", {{key1, 0, true},
                                {key2, 0, true},
                                {part_key, 0, true},
                                {answer, 0, true},
                                {{}, arg5, false}});
}

}  // namespace bxmr32
