# The identity of a source tree: a hash of its content and the time of its commit, the same
# for a git checkout and for a source archive of it (`git archive`), so that a build can name
# the tree it was made from and be made again from either.
#
#   git checkout  the tree git would commit from the tracked files as they are now (HEAD's
#                 tree when nothing is changed), and HEAD's commit time;
#   git archive   cmake/source-tree.txt, which git fills in with the commit's tree and time
#                 (export-subst in .gitattributes);
#   anything else a SHA-1 of every file's name and content (which no git tree has), no time.
#
# zolodlv_source_identity(SOURCE_DIR SCRATCH_DIR TREE_VAR TIME_VAR [DEPENDS_VAR])
#   SCRATCH_DIR   a folder for a copy of git's index (git's own is left alone)
#   DEPENDS_VAR   set to the files whose change changes the identity (for a rerun of CMake)

function(zolodlv_own_git_checkout source_dir out)
  # Only the source tree's own checkout counts: a source archive unpacked inside some other
  # repository must not take that repository's identity.
  execute_process(COMMAND git -C "${source_dir}" rev-parse --show-toplevel
                  RESULT_VARIABLE rc OUTPUT_VARIABLE top ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out} FALSE PARENT_SCOPE)
  if(rc EQUAL 0 AND NOT top STREQUAL "")
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${source_dir}" source_dir)
    if(top STREQUAL source_dir)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

function(zolodlv_git source_dir out)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${source_dir}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE value ERROR_VARIABLE error
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "'${command}' failed in ${source_dir}: ${error}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The tree of the tracked files as they are, written through a copy of the index so that
# nothing the developer has staged changes.
function(zolodlv_git_identity source_dir scratch_dir out_tree out_time out_depends)
  zolodlv_git("${source_dir}" index git rev-parse --path-format=absolute --git-path index)
  zolodlv_git("${source_dir}" head_log git rev-parse --path-format=absolute --git-path logs/HEAD)
  file(MAKE_DIRECTORY "${scratch_dir}")
  set(scratch_index "${scratch_dir}/source-identity.index")
  file(REMOVE "${scratch_index}")
  if(EXISTS "${index}")
    file(COPY_FILE "${index}" "${scratch_index}")
  endif()
  set(with_index ${CMAKE_COMMAND} -E env "GIT_INDEX_FILE=${scratch_index}")
  zolodlv_git("${source_dir}" ignored ${with_index} git add -u)
  zolodlv_git("${source_dir}" tree ${with_index} git write-tree)
  file(REMOVE "${scratch_index}")
  zolodlv_git("${source_dir}" time git log -1 --format=%ct)
  set(${out_tree} "${tree}" PARENT_SCOPE)
  set(${out_time} "${time}" PARENT_SCOPE)
  set(${out_depends} "${index};${head_log}" PARENT_SCOPE)
endfunction()

function(zolodlv_content_identity source_dir out_tree)
  file(GLOB_RECURSE files RELATIVE "${source_dir}" "${source_dir}/*")
  list(FILTER files EXCLUDE REGEX "^(build|\\.git)/")
  list(SORT files)
  set(listing "")
  foreach(name IN LISTS files)
    file(SHA1 "${source_dir}/${name}" hash)
    string(APPEND listing "${hash} ${name}\n")
  endforeach()
  string(SHA1 tree "${listing}")
  set(${out_tree} "${tree}" PARENT_SCOPE)
endfunction()

function(zolodlv_source_identity source_dir scratch_dir out_tree out_time)
  set(depends "")
  set(stamp "${source_dir}/cmake/source-tree.txt")
  zolodlv_own_git_checkout("${source_dir}" in_git)
  if(in_git)
    zolodlv_git_identity("${source_dir}" "${scratch_dir}" tree time depends)
  elseif(EXISTS "${stamp}")
    file(READ "${stamp}" text)
    list(APPEND depends "${stamp}")
  endif()
  if(NOT in_git AND text MATCHES "tree ([0-9a-f]+)\ntime ([0-9]+)")
    set(tree "${CMAKE_MATCH_1}")
    set(time "${CMAKE_MATCH_2}")
  elseif(NOT in_git)
    zolodlv_content_identity("${source_dir}" tree)
    set(time "")
  endif()
  set(${out_tree} "${tree}" PARENT_SCOPE)
  set(${out_time} "${time}" PARENT_SCOPE)
  if(ARGC GREATER 4)
    set(${ARGV4} "${depends}" PARENT_SCOPE)
  endif()
endfunction()
