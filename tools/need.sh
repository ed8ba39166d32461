#!/bin/sh
# Makes sure the tools that a make target needs are present. Each argument is COMMAND:PACKAGE;
# a missing command's package is installed with apt-get when that is possible (root on Debian),
# otherwise the script stops with the command that installs it.
missing=
for pair in "$@"; do
    cmd=${pair%%:*}
    pkg=${pair#*:}
    case $cmd in
        /*) [ -e "$cmd" ] ;;
        *) command -v "$cmd" >/dev/null 2>&1 ;;
    esac || missing="$missing $pkg"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "installing:$missing"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq$missing >/dev/null && exit 0
    echo "apt-get could not install:$missing" >&2
    exit 1
fi
echo "missing tools; install them with: sudo apt-get install$missing" >&2
exit 1
