#!/bin/bash
# The program starts itself again with the allocator on large pages, and leaves
# the environment its children see as the user set it.
set -u
probe="$1"
fail=0
check() { # what, expected output, then the environment to run with
  local what="$1" expected="$2"; shift 2
  local got
  got=$(env "$@" "$probe")
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $what"; echo "expected:"; echo "$expected"; echo "got:"; echo "$got"; fail=1
  fi
}
if [ ! -r /sys/kernel/mm/transparent_hugepage/enabled ]; then
  check "no large pages: one start" $'again no\nnow (unset)\nmarker (unset)' -u GLIBC_TUNABLES
  exit $fail
fi
check "unset tunables" $'again yes\nnow (unset)\nmarker (unset)' -u GLIBC_TUNABLES
check "the user's tunables kept" $'again yes\nnow glibc.malloc.tcache_count=7\nmarker (unset)' \
  GLIBC_TUNABLES=glibc.malloc.tcache_count=7
check "the user's own choice left alone" $'again no\nnow glibc.malloc.hugetlb=0\nmarker (unset)' \
  GLIBC_TUNABLES=glibc.malloc.hugetlb=0
exit $fail
