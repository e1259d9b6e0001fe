/*
 * Turns each call on the catalogue interface into one numbered argument list and passes it to
 * Answer, which records the call and then plays back a scripted reply. The overrides hold no
 * behaviour of their own: they give the function's name and wrap the arguments in the order of the
 * signature, because replies address arguments by that position. Replies are looked up by the same
 * name, so a test has to script under exactly the string the override passes. Scripts, defaults
 * and recorded calls live in the object and carry over from one call to the next until Reset.
 */
#include "platform/vorn32/fake_catalog_library.h"

#include <algorithm>

#include "platform/text/sjis.h"
#include "platform/vorn32/disc_file.h"

namespace vorn32 {

// The queue is created on first use. Scripting again later adds behind the replies still waiting
// and replaces none of them.
void FakeCatalogLibrary::Script(const std::string& function, Reply reply) {
  scripts_[function].push_back(std::move(reply));
}

// A second default for the same function replaces the first.
void FakeCatalogLibrary::SetDefault(const std::string& function, Reply reply) {
  defaults_[function] = std::move(reply);
}

// Returns copies in call order, so the result stays as it is when further calls are made, unlike
// the live list behind calls().
std::vector<FakeCatalogLibrary::Call> FakeCatalogLibrary::CallsOf(
    const std::string& function) const {
  std::vector<Call> out;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
               [&](const Call& call) { return call.function == function; });
  return out;
}

// The arguments are recorded before the reply is written, because a reply may overwrite the very
// buffers and numbers that carried the input.
std::int32_t FakeCatalogLibrary::Answer(const std::string& function,
                                        const std::vector<Arg>& args) {
  Call call{function, {}, {}, {}};
  for (const Arg& arg : args) {
    if (arg.is_text) {
      std::string_view bytes(arg.buffer.data(), arg.buffer.size());
      // Without a NUL, find answers npos and substr takes the whole buffer. A 12-byte buffer
      // holding "AB" and then NULs is recorded as the text "AB" with size 12.
      call.texts.push_back(text::FromSjis(bytes.substr(0, bytes.find('\0'))));
      call.sizes.push_back(arg.buffer.size());
    } else {
      // Texts and numbers go into separate lists, so a position in either is not the argument
      // number: the sixth argument of DravikFC270C is numbers[0].
      call.numbers.push_back(arg.by_ref != nullptr ? *arg.by_ref : arg.number);
    }
  }
  calls_.push_back(std::move(call));

  Reply reply;
  auto queue = scripts_.find(function);
  // A used-up queue stays in the map, so finding the entry is not enough; an empty one must fall
  // through to the default.
  if (queue != scripts_.end() && !queue->second.empty()) {
    reply = std::move(queue->second.front());
    queue->second.pop_front();
  } else if (auto it = defaults_.find(function); it != defaults_.end()) {
    // Copied, not moved, so that the default can answer again.
    reply = it->second;
  }
  for (const auto& [number, utf8] : reply.writes) {
    // Numbers start at 1, so 0 or less would index before the first argument. Entries outside the
    // list are skipped silently.
    if (number < 1 || static_cast<std::size_t>(number) > args.size()) continue;
    const Arg& arg = args[number - 1];
    // No NUL is added: writing "AB" over "WXYZ" leaves "ABYZ". A reply that must end the text has
    // to bring its own padding.
    if (arg.is_text) WriteFront(arg.buffer, text::ToSjis(utf8));
  }
  for (const auto& [number, value] : reply.numbers) {
    if (number < 1 || static_cast<std::size_t>(number) > args.size()) continue;
    // Values for texts and for numbers passed by value are dropped, since the caller could not see
    // them change.
    if (args[number - 1].by_ref != nullptr) *args[number - 1].by_ref = value;
  }
  return reply.result;
}

std::int32_t FakeCatalogLibrary::DravikFC270C(std::span<char> key, std::span<char> record,
                                              std::span<char> drive_buffer,
                                              std::span<char> extra_buffer, std::span<char> spec,
                                              std::int32_t& disc_index) {
  // The Arg is built by hand because T and N cover only texts and numbers by value. The pointer
  // lets a reply under number 6 set the caller's disc_index.
  return Answer("DravikFC270C", {T(key), T(record), T(drive_buffer), T(extra_buffer), T(spec),
                                 Arg{{}, 0, &disc_index, false}});
}

std::int32_t FakeCatalogLibrary::SHIBORI_GET(std::span<char> path, std::span<char> model_series,
                                             std::span<char> model, std::span<char> op_code) {
  return Answer("SHIBORI_GET", {T(path), T(model_series), T(model), T(op_code)});
}

std::int32_t FakeCatalogLibrary::GetModelSeriesInfoC(std::span<char> drive,
                                                     std::span<char> extension,
                                                     std::span<char> model_series,
                                                     std::span<char> buffer) {
  return Answer("GetModelSeriesInfoC", {T(drive), T(extension), T(model_series), T(buffer)});
}

std::int32_t FakeCatalogLibrary::GetChangeCodeC(std::span<char> path, std::span<char> destination,
                                                std::span<char> buffer, std::span<char> key) {
  return Answer("GetChangeCodeC", {T(path), T(destination), T(buffer), T(key)});
}

std::int32_t FakeCatalogLibrary::FC206C(std::span<char> month_path, std::span<char> change_path,
                                        std::span<char> key, std::span<char> month,
                                        std::span<char> change, std::span<char> destination) {
  return Answer("FC206C",
                {T(month_path), T(change_path), T(key), T(month), T(change), T(destination)});
}

std::int32_t FakeCatalogLibrary::GetAppNameC(std::span<char> path, std::span<char> element,
                                             std::span<char> buffer) {
  return Answer("GetAppNameC", {T(path), T(element), T(buffer)});
}

std::int32_t FakeCatalogLibrary::POSCHKC(std::span<char> position, std::span<char> buffer,
                                         std::span<char> path) {
  return Answer("POSCHKC", {T(position), T(buffer), T(path)});
}

std::int32_t FakeCatalogLibrary::DravikFC215C(
    std::span<char> path, std::int32_t index, std::span<char> part_code, std::span<char> position,
    std::span<char> start_year, std::span<char> end_year, std::span<char> colour,
    std::span<char> change_div, std::span<char> change_code, std::span<char> change_year,
    std::span<char> op_code, std::span<char> vin_spec, std::int32_t spec_count,
    std::span<char> buffer) {
  // The two numbers count as arguments 2 and 13, so a reply fills the buffer under 14, while the
  // recorded call has it as texts[11].
  return Answer("DravikFC215C", {T(path), N(index), T(part_code), T(position), T(start_year),
                                 T(end_year), T(colour), T(change_div), T(change_code),
                                 T(change_year), T(op_code), T(vin_spec), N(spec_count),
                                 T(buffer)});
}

std::int32_t FakeCatalogLibrary::FC214C(std::span<char> pcidx_path, std::span<char> patcode_path,
                                        std::span<char> collision_path, std::span<char> buffer,
                                        std::span<char> part_code, std::span<char> blank,
                                        std::span<char> name, std::span<char> language,
                                        std::span<char> kind) {
  return Answer("FC214C", {T(pcidx_path), T(patcode_path), T(collision_path), T(buffer),
                           T(part_code), T(blank), T(name), T(language), T(kind)});
}

std::int16_t FakeCatalogLibrary::FC060C(std::span<char> code, std::span<char> buffer,
                                        std::span<char> pcidx_path, std::span<char> patcode_path,
                                        std::span<char> language, std::span<char> kind) {
  // Replies hold 32-bit results and this function answers 16 bits, so a scripted result must lie
  // within -32768 to 32767 to arrive unchanged; 65536 would arrive as 0.
  return static_cast<std::int16_t>(Answer(
      "FC060C", {T(code), T(buffer), T(pcidx_path), T(patcode_path), T(language), T(kind)}));
}

std::int32_t FakeCatalogLibrary::FC2600C(std::span<char> part_no, std::span<char> buffer,
                                         std::span<char> key, std::span<char> path) {
  return Answer("FC2600C", {T(part_no), T(buffer), T(key), T(path)});
}

std::int32_t FakeCatalogLibrary::FC2601C(std::span<char> part_no, std::span<char> heads,
                                         std::span<char> parts, std::span<char> key,
                                         std::span<char> path) {
  // One reply can fill both lists, with heads under 2 and parts under 3.
  return Answer("FC2601C", {T(part_no), T(heads), T(parts), T(key), T(path)});
}

std::int32_t FakeCatalogLibrary::SPEC_READ(std::span<char> buffer, std::span<char> path,
                                           std::span<char> spec_code,
                                           std::span<char> model_series) {
  // The buffer comes first here, so its text is scripted under 1.
  return Answer("SPEC_READ", {T(buffer), T(path), T(spec_code), T(model_series)});
}

}  // namespace vorn32
