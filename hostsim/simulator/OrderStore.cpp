#include "OrderStore.h"

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "ElementInBytes.h"
#include "Failure.h"
#include "HostOs.h"
#include "SimXml.h"

namespace hostsim {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAnswerElement = "QP6QueryResult";

// What goes wrong with an order file reaches the module as the host's error text, and the
// module may show it to an HTTP client: the file is named as the order folder names it, never
// by the server's path to it.
[[noreturn]] void Fail(const fs::path& file, const std::string& why) {
  throw Failure(Exit::orders, "order file " + file.filename().string() + ": " + why);
}

// Temporary files sit in the order folder (so the rename stays on one file system) and do not
// end in ".xml", so no listing ever takes one for an order.
fs::path TemporaryFor(const fs::path& file) {
  // Static, so all stores of the process draw from one sequence, and atomic, so two threads never
  // get the same number. The first replacement of "12.xml" in process 4711 uses
  // ".12.xml.4711.1.tmp".
  static std::atomic<unsigned> counter{0};
  std::string name = ".";
  name += file.filename().string();
  name += '.';
  name += std::to_string(os::ProcessId());
  name += '.';
  name += std::to_string(++counter);
  name += ".tmp";
  return file.parent_path() / name;
}

// The names TemporaryFor gives: ".<order file>.<process id>.<counter>.tmp".
bool IsTemporaryName(const std::string& name) {
  // This must match what TemporaryFor builds, because RemoveLeftovers deletes by it. Both numbers
  // are required, so an editor's ".12.xml.swp" is left alone.
  static const std::regex pattern(R"(\..+\.xml\.[0-9]+\.[0-9]+\.tmp)");
  return std::regex_match(name, pattern);
}

void CheckAnswerElement(const fs::path& file, const XmlDoc& doc) {
  if (NameOf(RootOf(doc)) != kAnswerElement) {
    Fail(file, "the document element is <" + NameOf(RootOf(doc)) + ">, not <" +
                   std::string(kAnswerElement) + ">");
  }
}

XmlDoc ParseAnswer(const fs::path& file, const std::string& bytes) {
  XmlDoc doc;
  // The parser's error says nothing of the file, so Fail adds its name. CheckAnswerElement stays
  // outside the try and its Failure reaches the caller as thrown.
  try {
    doc = ParseXml(bytes);
  } catch (const std::runtime_error& e) {
    Fail(file, e.what());
  }
  CheckAnswerElement(file, doc);
  return doc;
}

// The stored answer with its order element placed among the file's bytes.
std::unique_ptr<ElementInBytes> ParseOrder(const fs::path& file, const std::string& bytes) {
  std::unique_ptr<ElementInBytes> parsed;
  try {
    parsed = std::make_unique<ElementInBytes>(bytes, "Order");
  } catch (const std::runtime_error& e) {
    Fail(file, e.what());
  }
  CheckAnswerElement(file, parsed->Doc());
  return parsed;
}

}  // namespace

OrderStore::OrderStore(fs::path folder) : folder_(std::move(folder)) {
  std::error_code ec;
  if (!fs::is_directory(folder_, ec)) {
    throw Failure(Exit::orders,
                  "the order folder " + folder_.string() + " does not exist or is not a folder");
  }
}

std::vector<fs::path> OrderStore::RemoveLeftovers() {
  std::vector<fs::path> removed;
  std::error_code ec;
  // Held exclusively because the temporary file of a void still running in this store would match
  // the pattern too and be deleted before its rename.
  std::unique_lock lock(mutex_);
  // A failed increment sets ec and ends the loop, so ec is examined again afterwards; otherwise a
  // listing broken off halfway would pass for a complete one. Errors about a single entry go to
  // `gone` and do not disturb it.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsTemporaryName(it->path().filename().string())) continue;
    std::error_code gone;
    if (!fs::is_regular_file(it->path(), gone)) continue;
    if (!fs::remove(it->path(), gone))
      Fail(it->path(), "a leftover that cannot be removed: " + gone.message());
    removed.push_back(it->path());
  }
  if (ec)
    throw Failure(Exit::orders,
                  "cannot list the order folder " + folder_.string() + ": " + ec.message());
  return removed;
}

std::vector<fs::path> OrderStore::OrderFiles() const {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".xml") files.push_back(it->path());
  }
  if (ec)
    throw Failure(Exit::orders,
                  "cannot list the order folder " + folder_.string() + ": " + ec.message());
  return files;
}

std::size_t OrderStore::CountAll() const { return OrderFiles().size(); }

std::size_t OrderStore::CheckAll() const {
  const std::vector<fs::path> files = OrderFiles();
  std::shared_lock lock(mutex_);
  for (const auto& file : files) {
    const auto bytes = ReadFile(file);
    if (!bytes) Fail(file, "vanished while it was checked");
    ParseAnswer(file, *bytes);
  }
  return files.size();
}

std::optional<std::string> OrderStore::Read(const std::string& id) const {
  const auto file = PathOf(id);
  if (!file) return std::nullopt;
  std::shared_lock lock(mutex_);
  // The bytes go out unparsed, so an edit made after CheckAll is delivered as it stands,
  // well-formed or not.
  return ReadFile(*file);
}

OrderStore::VoidResult OrderStore::Void(const std::string& id) {
  const auto path = PathOf(id);
  if (!path) return VoidResult::notFound;
  const fs::path& file = *path;
  std::unique_lock lock(mutex_);
  const auto bytes = ReadFile(file);
  if (!bytes) return VoidResult::notFound;
  const auto answer = ParseOrder(file, *bytes);
  xmlNode* order = answer->Element();
  if (order == nullptr) return VoidResult::noOrder;
  if (AttributeOf(order, "finished") == "1") return VoidResult::closed;
  std::string voided;
  try {
    voided = answer->WithAttributes({{"finished", "1"}, {"totalPieces", "0"}});
  } catch (const std::runtime_error& e) {
    Fail(file, e.what());
  }
  Replace(file, voided);
  return VoidResult::voided;
}

// The id's bytes are UTF-8: as char8_t they stay the same bytes on Linux and become UTF-16 on
// Windows. A name that is not UTF-8 cannot be a file's name there, so it names no order.
std::optional<fs::path> OrderStore::PathOf(const std::string& id) const {
  const auto name = FileNameFor(id);
  if (name.empty()) return std::nullopt;
  try {
    return folder_ / fs::path(std::u8string(name.begin(), name.end()));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string OrderStore::FileNameFor(const std::string& id) {
  if (id.empty()) return {};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (char c : id) {
    const auto byte = static_cast<unsigned char>(c);
    // Escaping '%' itself keeps the mapping one-to-one: the id "a/b" gives "a%2Fb.xml", while the
    // id "a%2Fb" gives "a%252Fb.xml". Bytes from 0x80 up pass unchanged, so UTF-8 names stay
    // readable.
    if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == '%') {
      name += '%';
      name += kHex[byte >> 4];
      name += kHex[byte & 0x0F];
    } else {
      name += c;
    }
  }
  // The suffix also turns the ids "." and ".." into ordinary names, "..xml" and "...xml".
  return name + ".xml";
}

std::optional<std::string> OrderStore::ReadFile(const fs::path& file) const {
  std::error_code ec;
  // A missing file can set ec as well, so the type is tested before ec; the other way round, an
  // unknown id would be reported as a failure.
  const auto status = fs::status(file, ec);
  // A name the file system refuses (too long, for instance) names no order either.
  if (status.type() == fs::file_type::not_found) return std::nullopt;
  if (ec == std::errc::filename_too_long) return std::nullopt;
  if (ec) Fail(file, ec.message());
  // A file system that ignores case would give the file of another id ("ABC" for "abc").
  if (!os::NamedExactly(file)) return std::nullopt;
  // status follows symbolic links, so a link to a regular file is accepted. A folder named like an
  // order ends here as an error, not as an unknown id.
  if (!fs::is_regular_file(status)) Fail(file, "not a regular file");
  // Binary mode keeps line ends as they are, so that a void can write back every untouched byte.
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, "cannot be opened for reading");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // The test is on `in`, since an empty file sets failbit on `bytes` alone; it is returned as an
  // empty string, not as an error.
  if (in.bad()) Fail(file, "cannot be read");
  return bytes.str();
}

void OrderStore::Replace(const fs::path& file, const std::string& bytes) const {
  // Success is an empty text. The caller must hold the mutex exclusively from its read up to this
  // call, or a change made in between would be overwritten.
  const std::string failure = os::ReplaceByRename(file, TemporaryFor(file), bytes);
  if (!failure.empty()) Fail(file, "cannot replace it: " + failure);
}

}  // namespace hostsim
