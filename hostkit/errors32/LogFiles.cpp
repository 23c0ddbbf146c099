// Appending and cutting the registered log files.
#include "LogFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "MakeFolders.h"

namespace errors32 {
namespace {

std::string ReadTail(const std::string& path, std::uintmax_t size, std::uintmax_t keepBytes) {
  std::ifstream in(path, std::ios::binary);
  // One byte more than is kept, so that LastWholeLines sees whether the tail starts a line.
  std::uintmax_t tail = keepBytes + 1 < size ? keepBytes + 1 : size;
  in.seekg(static_cast<std::streamoff>(size - tail));
  std::string content(static_cast<std::size_t>(tail), '\0');
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  content.resize(static_cast<std::size_t>(in.gcount()));
  return content;
}

// Replaces the file in one step, so that a reader never sees it half written.
void Rewrite(const std::string& path, std::string_view content) {
  std::string temporary = path + ".cut~";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) return;
  }
  std::error_code ignored;
  std::filesystem::rename(temporary, path, ignored);
}

std::FILE* OpenForAppend(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file != nullptr) return file;
  MakeFoldersFor(path);
  return std::fopen(path.c_str(), "ab");
}

// Unbuffered, so that the count says how many of the bytes reached the file; closed at once,
// so that nothing keeps a file that may be taken away before the next line.
std::size_t AppendToFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = OpenForAppend(path);
  if (file == nullptr) return 0;
  std::setvbuf(file, nullptr, _IONBF, 0);
  const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return written;
}

}  // namespace

std::string LastWholeLines(std::string_view content, std::size_t keepBytes) {
  if (content.size() <= keepBytes) return std::string(content);
  std::size_t start = content.size() - keepBytes;
  if (content[start - 1] != '\n') {
    std::size_t lineEnd = content.find('\n', start);
    start = lineEnd == std::string_view::npos ? content.size() : lineEnd + 1;
  }
  return std::string(content.substr(start));
}

void LogFiles::Register(std::uint8_t area, AreaFile file) {
  std::lock_guard<std::mutex> guard(lock_);
  areas_[area] = std::move(file);
}

void LogFiles::Append(std::uint8_t area, std::string_view line) {
  std::lock_guard<std::mutex> guard(lock_);
  auto found = areas_.find(area);
  if (found == areas_.end() || found->second.path.empty()) return;
  const std::string& path = found->second.path;
  // A line that an earlier write cut short is ended first.
  std::string record = unfinished_.count(path) != 0 ? "\r\n" : "";
  record.append(line).append("\r\n");
  const std::size_t written = AppendToFile(path, record);
  if (written == record.size()) {
    unfinished_.erase(path);
  } else if (written > 0) {
    unfinished_.insert(path);
  }
}

void LogFiles::CutOversized() {
  std::lock_guard<std::mutex> guard(lock_);
  std::set<std::string> done;  // two areas may share one file
  for (const auto& [area, file] : areas_) {
    if (file.path.empty() || file.limit <= 0 || !done.insert(file.path).second) continue;
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(file.path, error);
    if (error || size <= static_cast<std::uintmax_t>(file.limit)) continue;
    std::size_t keep = file.keepBytes > 0 ? static_cast<std::size_t>(file.keepBytes) : 0;
    Rewrite(file.path, LastWholeLines(ReadTail(file.path, size, keep), keep));
  }
}

}  // namespace errors32
