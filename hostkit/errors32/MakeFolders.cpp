#include "MakeFolders.h"

#if defined(_WIN32)
#include <direct.h>
#else
#include <sys/stat.h>
#endif

namespace errors32 {
namespace {

// The narrow-text form of the system's call; an existing folder fails harmlessly.
void MakeFolder(const std::string& folder) {
#if defined(_WIN32)
  ::_mkdir(folder.c_str());
#else
  ::mkdir(folder.c_str(), 0777);
#endif
}

}  // namespace

void MakeFoldersFor(const std::string& file) {
  // From the second character: a leading separator names the root, not a folder to make.
  for (auto end = file.find_first_of("/\\", 1); end != std::string::npos;
       end = file.find_first_of("/\\", end + 1))
    MakeFolder(file.substr(0, end));
}

}  // namespace errors32
