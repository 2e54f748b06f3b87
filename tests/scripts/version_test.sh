#!/usr/bin/env bash
# Where the version comes from (cmake/version.cmake), in scratch repositories that hold the
# source's version files: untagged, tagged and after a tag, each from git and from the tarball
# that git archive makes; the override and its check; a copy that knows no commit; the Debian
# order of the forms; and a configured build that follows a new commit.
# Usage: version_test.sh SOURCE_DIR CMAKE GENERATOR     (exits 77 when git is missing)
set -euo pipefail
source_dir=$1 cmake=$2 generator=$3
command -v git >/dev/null || { echo "SKIP: git is not installed"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A repository with only the version's files, committed at fixed dates by a fixed author.
repo=$scratch/repo
mkdir -p "$repo/cmake"
cp "$source_dir/cmake/version.cmake" "$source_dir/cmake/archive-version.txt" "$repo/cmake/"
cp "$source_dir/.gitattributes" "$repo/"
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@localhost GIT_COMMITTER_NAME=test
export GIT_COMMITTER_EMAIL=test@localhost GIT_CONFIG_NOSYSTEM=1 HOME=$scratch
git -C "$repo" init -q
commit() {
  echo "$1" >"$repo/change"
  git -C "$repo" add -A
  GIT_AUTHOR_DATE=$2 GIT_COMMITTER_DATE=$2 git -C "$repo" commit -q -m "$1"
  git -C "$repo" rev-parse HEAD | cut -c1-12
}
version_in() { "$cmake" "${@:2}" -P "$1/cmake/version.cmake" 2>&1; }

# The version of the repository's git, then of the tarball git archive makes of it: both must be
# WANT (a pattern). The version is left in $found.
expect_both() {
  local name=$1 want=$2 got unpacked=$scratch/unpacked
  got=$(version_in "$repo")
  # shellcheck disable=SC2053  # want is a pattern
  [[ $got == $want ]] || fail "$name: git gives '$got', not '$want'"
  rm -rf "$unpacked"
  mkdir "$unpacked"
  git -C "$repo" archive HEAD | tar -x -C "$unpacked"
  local from_archive
  from_archive=$(version_in "$unpacked")
  [[ $from_archive == "$got" ]] || fail "$name: the tarball gives '$from_archive', git '$got'"
  found=$got
}

hash=$(commit first 2024-03-05T23:30:00-0200)
expect_both "no tag" "[0-9]*.[0-9]*.[0-9]*~git20240305.$hash"
untagged=$found
git -C "$repo" tag release-9
expect_both "a tag that is no version" "$untagged"

git -C "$repo" tag v2.3.4
expect_both "on tag v2.3.4" 2.3.4
tagged=$found

commit second 2024-04-01T12:00:00+0000 >/dev/null
hash=$(commit third 2024-04-02T12:00:00+0000)
expect_both "two commits after v2.3.4" "2.3.4+2.g$hash"
after=$found

git -C "$repo" tag -a -m "release candidate" v2.4.0-rc1
expect_both "on the annotated tag v2.4.0-rc1" "2.4.0~rc1"
candidate=$found

# Debian's order: the snapshot before the first tag, the release, the commits after it, the
# next release's candidate.
if command -v dpkg >/dev/null; then
  previous=""
  for version in "$untagged" "$tagged" "$after" "$candidate" 2.4.0; do
    dpkg --compare-versions "$version" ge 0 2>/dev/null || fail "'$version' is not a Debian version"
    if [[ -n $previous ]] && ! dpkg --compare-versions "$previous" lt "$version"; then
      fail "Debian does not sort '$previous' before '$version'"
    fi
    previous=$version
  done
fi

got=$(version_in "$repo" -DSINTOVERDA_VERSION=7.0.1)
[[ $got == 7.0.1 ]] || fail "the override gives '$got', not 7.0.1"
if got=$(version_in "$repo" '-DSINTOVERDA_VERSION=1.0"; rm -rf /'); then
  fail "an override with a quote and a semicolon was taken: '$got'"
fi
[[ $got == *"is not a version"* ]] || fail "the refused override says '$got'"

# A copy of the source that is not the work tree of its repository: no commit is known.
copy=$scratch/other/sintoverda
mkdir -p "$copy"
cp -r "$repo/cmake" "$copy/"
git -C "$scratch/other" init -q
got=$(version_in "$copy")
[[ $got == [0-9]*.[0-9]*.[0-9]*~unknown ]] || fail "a copy inside another repository gives '$got'"

# A configured build follows the commits: a new commit configures it again at the next build.
cat >"$repo/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
include(cmake/version.cmake)
project(version_probe VERSION ${SINTOVERDA_VERSION_NUMBER} LANGUAGES NONE)
file(WRITE ${CMAKE_BINARY_DIR}/version.txt "${SINTOVERDA_VERSION}")
EOF
"$cmake" -S "$repo" -B "$scratch/build" -G "$generator" >/dev/null
hash=$(commit fourth 2024-05-01T12:00:00+0000)
"$cmake" --build "$scratch/build" >/dev/null
got=$(cat "$scratch/build/version.txt")
[[ $got == "2.4.0~rc1+1.g$hash" ]] || fail "after a new commit the build has '$got'"
git -C "$repo" tag v2.4.0
"$cmake" --build "$scratch/build" >/dev/null
got=$(cat "$scratch/build/version.txt")
[[ $got == 2.4.0 ]] || fail "after a new tag the build has '$got'"

((failures == 0)) || exit 1
echo "the version from git, the tarball, the override and a build: as expected"
