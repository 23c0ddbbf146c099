// The simulator's order store: a folder with one file per external order id, each holding the
// "QP6QueryResult" answer that the host gives for that order. Files are read anew for every
// request, so an order can be edited while the simulator runs.
//
// The external id comes from the HTTP request, so it never names a path by itself: it is mapped
// to a file name inside the folder by FileNameFor, which escapes every byte that could leave it.
#pragma once

#include <filesystem>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

namespace hostsim {

class OrderStore {
 public:
  // Throws Failure(Exit::orders) when the folder cannot be listed.
  explicit OrderStore(std::filesystem::path folder);

  const std::filesystem::path& Folder() const { return folder_; }

  // Removes the temporary files that a void left behind when the process was killed between
  // writing and renaming; returns them. Throws Failure(Exit::orders) when one cannot be removed.
  std::vector<std::filesystem::path> RemoveLeftovers();

  // Checks every order file (*.xml) of the folder: readable, well-formed, with the document
  // element "QP6QueryResult". Throws Failure(Exit::orders) naming the first file that is not.
  // Returns the number of order files.
  std::size_t CheckAll() const;
  // The number of order files (*.xml) of the folder, none of them read. Throws
  // Failure(Exit::orders) when the folder cannot be listed.
  std::size_t CountAll() const;

  // The stored answer for the id; nullopt when there is no such order. Throws
  // Failure(Exit::orders) when the file exists but cannot be read.
  std::optional<std::string> Read(const std::string& id) const;

  enum class VoidResult { voided, notFound, noOrder, closed };
  // Marks an open order finished with no pieces left (finished="1", totalPieces="0"): only
  // the values of those two attributes in the order's start tag change, every other byte of
  // the file stays as it was, in the encoding the file declares. The new content is written
  // to a temporary file and renamed over the old one, so a crash leaves either the old or the
  // new order, never a part of one. noOrder: the stored answer holds no
  // "Order" element; closed: the order is finished already and stays as it is.
  // Throws Failure(Exit::orders) when the file cannot be read, parsed or replaced.
  VoidResult Void(const std::string& id);

  // "<id>.xml" with '/', '\', '%' and control bytes written as %XX (upper-case hex).
  // Empty for an empty id, which names no order. Ids that differ in case name different
  // files; where the file system ignores case, a file is taken only under its exact name.
  static std::string FileNameFor(const std::string& id);

 private:
  // The order's file; nullopt when the id names none.
  std::optional<std::filesystem::path> PathOf(const std::string& id) const;
  // The order files (*.xml) of the folder. Throws Failure(Exit::orders) when it cannot be
  // listed.
  std::vector<std::filesystem::path> OrderFiles() const;
  // The file's bytes; nullopt when it does not exist. Throws Failure(Exit::orders) otherwise.
  std::optional<std::string> ReadFile(const std::filesystem::path& file) const;
  void Replace(const std::filesystem::path& file, const std::string& bytes) const;

  std::filesystem::path folder_;
  // Reads share it; a void holds it alone, so no reader sees an order between its read and its
  // replacement and two voids of one order never race.
  mutable std::shared_mutex mutex_;
};

}  // namespace hostsim
