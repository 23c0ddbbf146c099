#include "WorkFolder.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "HostSystem.h"
#include "Paths.h"
#include "System.h"

namespace check {
namespace {

namespace fs = std::filesystem;

// A new folder of the check's own in `base`; empty, and the reason, when none can be made.
fs::path NewFolderIn(const fs::path& base, std::string* why) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = base / ("zolodlv-check-" + std::to_string(random()));
    std::error_code error;
    if (fs::create_directory(folder, error)) return folder;
    if (error) {
      *why = error.message();
      return {};
    }
    // The name is taken by a folder of another run: another name.
  }
  *why = "no free name for a folder of the check's own";
  return {};
}

// Whether the module can be given a file of `folder` by name: the log cases name their files
// in the host's 8-bit text.
bool HostCanName(const fs::path& folder) {
  return !hostsim::os::HostText(folder / "zolo-level-0.log", sys::AnsiCodePageName()).empty();
}

}  // namespace

WorkFolder MakeWorkFolder() {
  WorkFolder made;
  for (const std::string& base : sys::TemporaryBases()) {
    std::string why;
    const fs::path folder = NewFolderIn(PathOf(base), &why);
    if (!folder.empty() && HostCanName(folder)) {
      made.path = Utf8Of(folder);
      return made;
    }
    if (!folder.empty()) {
      std::error_code ignored;
      fs::remove(folder, ignored);
      why = "its path cannot be written in the ANSI code page (" + sys::AnsiCodePageName() + ")";
    }
    made.problem += (made.problem.empty() ? "" : "; ") + base + ": " + why;
  }
  if (made.problem.empty()) made.problem = "the system names no temporary folder";
  return made;
}

}  // namespace check
