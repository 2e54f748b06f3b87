# The program's version, the one source for the program, the manual page, the web page and the
# release files. It depends only on the commit, never on when or where it is built:
#
#   on a tag vX.Y.Z                 X.Y.Z
#   N commits after tag vX.Y.Z      X.Y.Z+N.g<first 12 hex digits of the commit>
#   no tag vX.Y.Z reachable         <base>~git<commit date YYYYMMDD>.<12 hex digits>
#
# Every form is a valid Debian version, and they sort in the order they were made: a snapshot
# before the first tag ("~" sorts before the release), the release, then the commits after it.
# A tag with a hyphen (v1.1.0-rc1) gives a tilde (1.1.0~rc1), which sorts before 1.1.0.
#
# The commit comes from git when the source is this repository's own work tree, or else from
# cmake/archive-version.txt, which `git archive` fills in (export-subst in .gitattributes), so the
# source tarball builds with its commit's version and needs no git. A build without either gets
# <base>~unknown. A distributor may set it outright: cmake -DSINTOVERDA_VERSION=1.2.3 ...
# Changes to the work tree that are not committed do not show in the version.
#
#   include(cmake/version.cmake)       before project(): sets SINTOVERDA_VERSION, and
#                                      SINTOVERDA_VERSION_NUMBER (its leading X.Y.Z, for project());
#                                      a new commit, checkout or tag configures the build again
#   cmake -P cmake/version.cmake       prints the version (for the scripts)

# The version the first release will be tagged with; only used until a tag vX.Y.Z is reachable.
set(sintoverda_base_version 1.0.0)

get_filename_component(sintoverda_root "${CMAKE_CURRENT_LIST_DIR}/.." REALPATH)

# Sets VAR to the version for DESCRIBE (git describe's answer, empty without a tag), the commit's
# full HASH and its DATE (YYYY-MM-DD).
function(sintoverda_version_of var describe hash date)
  string(SUBSTRING "${hash}" 0 12 short)
  if(describe STREQUAL "")
    string(REPLACE "-" "" day "${date}")
    set(${var} "${sintoverda_base_version}~git${day}.${short}" PARENT_SCOPE)
    return()
  endif()
  set(tag "${describe}")
  set(suffix "")
  if(describe MATCHES "^(.+)-([0-9]+)-g[0-9a-f]+$")
    set(tag "${CMAKE_MATCH_1}")
    if(NOT CMAKE_MATCH_2 EQUAL 0)
      set(suffix "+${CMAKE_MATCH_2}.g${short}")
    endif()
  endif()
  string(REGEX REPLACE "^v" "" tag "${tag}")
  string(REPLACE "-" "~" tag "${tag}")
  set(${var} "${tag}${suffix}" PARENT_SCOPE)
endfunction()

# Sets VAR to git's answer to ARGN in the source's own work tree, or to "" when it fails.
function(sintoverda_git var)
  execute_process(COMMAND "${SINTOVERDA_GIT}" -C "${sintoverda_root}" ${ARGN} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    set(out "")
  endif()
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

# The git files whose change means another version (HEAD, the branch, the tags), for CMake to
# configure again when one changes.
function(sintoverda_git_watch)
  sintoverda_git(branch symbolic-ref -q HEAD)
  set(watched "")
  foreach(name HEAD ${branch} packed-refs refs/tags)
    sintoverda_git(path rev-parse --git-path ${name})
    if(NOT path STREQUAL "")
      get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${sintoverda_root}")
      if(EXISTS "${path}")
        list(APPEND watched "${path}")
      endif()
    endif()
  endforeach()
  set_property(DIRECTORY "${sintoverda_root}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${watched})
endfunction()

# The version from git, the archive's stamp or neither, in sintoverda_found.
function(sintoverda_find_version)
  file(READ "${sintoverda_root}/cmake/archive-version.txt" stamp)
  if(NOT stamp MATCHES "[$]Format:")
    # Filled in by git archive: HASH DATE DESCRIBE (DESCRIBE may be empty).
    if(NOT stamp MATCHES "^([0-9a-f]+) ([0-9-]+) ?([^\n]*)")
      message(FATAL_ERROR "cmake/archive-version.txt is not what git archive writes: '${stamp}'")
    endif()
    sintoverda_version_of(found "${CMAKE_MATCH_3}" "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    set(sintoverda_found "${found}" PARENT_SCOPE)
    return()
  endif()
  find_program(SINTOVERDA_GIT git)
  if(SINTOVERDA_GIT)
    sintoverda_git(top rev-parse --show-toplevel)
    if(NOT top STREQUAL "")
      get_filename_component(top "${top}" REALPATH)
    endif()
  endif()
  # Only this repository's own work tree: a source copied into another repository is not its
  # commit.
  if(NOT SINTOVERDA_GIT OR NOT top STREQUAL sintoverda_root)
    set(sintoverda_found "${sintoverda_base_version}~unknown" PARENT_SCOPE)
    return()
  endif()
  sintoverda_git(commit log -1 --format=%H%n%cs)
  string(REPLACE "\n" ";" commit "${commit}")
  list(GET commit 0 hash)
  list(GET commit 1 date)
  sintoverda_git(describe describe --tags --match "v[0-9]*")
  sintoverda_version_of(found "${describe}" "${hash}" "${date}")
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    sintoverda_git_watch()
  endif()
  set(sintoverda_found "${found}" PARENT_SCOPE)
endfunction()

if(DEFINED CACHE{SINTOVERDA_VERSION} OR (CMAKE_SCRIPT_MODE_FILE AND DEFINED SINTOVERDA_VERSION))
  set(sintoverda_found "${SINTOVERDA_VERSION}")
else()
  sintoverda_find_version()
endif()
# The version becomes a C string, file names and a Debian version: nothing else may be in it.
if(NOT sintoverda_found MATCHES "^[0-9][0-9A-Za-z.+~]*$")
  message(FATAL_ERROR "the version '${sintoverda_found}' is not a version: a digit, then letters, "
                      "digits and . + ~ only")
endif()
set(SINTOVERDA_VERSION "${sintoverda_found}")
string(REGEX MATCH "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?" SINTOVERDA_VERSION_NUMBER "${SINTOVERDA_VERSION}")

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${SINTOVERDA_VERSION}")
endif()
