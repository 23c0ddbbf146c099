cmake_policy(VERSION 3.25)
# A build's identity (cmake/SourceIdentity.cmake, cmake/BuildVersion.cmake) in a throwaway git
# repository made of this tree's .gitattributes and archive stamp: the checkout and its source
# archive (git archive) give the same tree and time; a change to a tracked file and one more
# commit each give another tree and another version; a CHANGELOG.md without "[Unreleased]" is
# the release itself.
# Usage: cmake -DSOURCE_DIR=<this tree> -DOUT=dir -P CheckSourceIdentity.cmake

include(${SOURCE_DIR}/cmake/BuildVersion.cmake)
set(repo ${OUT}/repo)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${repo}/cmake)
file(COPY ${SOURCE_DIR}/.gitattributes DESTINATION ${repo})
file(COPY ${SOURCE_DIR}/cmake/source-tree.txt DESTINATION ${repo}/cmake)
file(WRITE ${repo}/CHANGELOG.md "# Changelog\n\n## [Unreleased]\n\n## [13.0] - 2026-12-01\n")
file(WRITE ${repo}/code.cpp "int main() { return 0; }\n")

function(git)
  execute_process(COMMAND git -c user.name=identity-test -c user.email=identity@test.invalid
                          -c commit.gpgsign=false ${ARGN}
                  WORKING_DIRECTORY ${repo} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "git ${ARGN}: ${out}")
  endif()
  set(git_out "${out}" PARENT_SCOPE)
endfunction()
git(init -q)
git(add -A)
git(commit -q -m first)

set(failures)
function(expect condition text)
  if(NOT ${condition})
    list(APPEND failures "${text}")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()

# The checkout: HEAD's tree and time.
zolodlv_source_identity(${repo} ${OUT}/scratch first_tree first_time)
git(rev-parse HEAD^{tree})
string(COMPARE EQUAL "${first_tree}" "${git_out}" same)
expect(same "the checkout's tree is ${first_tree}, HEAD's is ${git_out}")
git(log -1 --format=%ct)
string(COMPARE EQUAL "${first_time}" "${git_out}" same)
expect(same "the checkout's time is ${first_time}, HEAD's is ${git_out}")
zolodlv_version_of_tree(${repo}/CHANGELOG.md 13.0 ${first_tree} first)

# Its source archive, without git: the same.
git(archive --format=tar -o ${OUT}/source.tar HEAD)
file(MAKE_DIRECTORY ${OUT}/archive)
file(ARCHIVE_EXTRACT INPUT ${OUT}/source.tar DESTINATION ${OUT}/archive)
zolodlv_source_identity(${OUT}/archive ${OUT}/scratch archive_tree archive_time)
string(COMPARE EQUAL "${archive_tree} ${archive_time}" "${first_tree} ${first_time}" same)
expect(same "the archive gives ${archive_tree} ${archive_time}, the checkout ${first_tree} ${first_time}")

# A tracked file changed, not yet committed: another tree.
file(APPEND ${repo}/code.cpp "// changed\n")
zolodlv_source_identity(${repo} ${OUT}/scratch changed_tree changed_time)
string(COMPARE NOTEQUAL "${changed_tree}" "${first_tree}" differs)
expect(differs "a changed file leaves the tree ${first_tree}")

# One more commit: another tree, another version.
git(commit -q -a -m second)
zolodlv_source_identity(${repo} ${OUT}/scratch second_tree second_time)
zolodlv_version_of_tree(${repo}/CHANGELOG.md 13.0 ${second_tree} second)
string(COMPARE EQUAL "${second_tree}" "${changed_tree}" same)
expect(same "the commit's tree ${second_tree} is not the changed checkout's ${changed_tree}")
string(COMPARE NOTEQUAL "${second_FILE_VERSION}" "${first_FILE_VERSION}" differs)
expect(differs "one more commit leaves the file version ${first_FILE_VERSION}")
string(COMPARE NOTEQUAL "${second_VERSION}" "${first_VERSION}" differs)
expect(differs "one more commit leaves the version ${first_VERSION}")
foreach(build IN ITEMS first second)
  expect(${build}_VERSION MATCHES "^13\\.0\\.[0-9]+\\.[0-9]+-dev$"
         "the ${build} build, no release, is '${${build}_VERSION}'")
  expect(${build}_VERSION_PATCH GREATER 0 "the ${build} build ranks no higher than release 13.0")
endforeach()

# Without "[Unreleased]", the release.
file(WRITE ${OUT}/released.md "# Changelog\n\n## [13.0] - 2026-12-01\n")
zolodlv_version_of_tree(${OUT}/released.md 13.0 ${second_tree} release)
string(COMPARE EQUAL "${release_VERSION} ${release_FILE_VERSION} ${release_PRERELEASE}"
       "13.0 13.0.0.0 0" same)
expect(same "the release is '${release_VERSION} ${release_FILE_VERSION} ${release_PRERELEASE}'")

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "the build's identity:\n  ${text}")
endif()
message(STATUS "checkout and archive: ${first_tree} (${first_VERSION}); one more commit: "
               "${second_tree} (${second_VERSION})")
