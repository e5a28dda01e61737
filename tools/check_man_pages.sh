#!/bin/sh
# Renders each man page with groff's man macros and every warning on; any word groff
# says about a page fails the check.
status=0
for page in "$@"; do
  said=$(groff -man -ww -z "$page" 2>&1) || status=1
  if [ -n "$said" ]; then
    echo "$page:"
    echo "$said"
    status=1
  fi
done
exit $status
