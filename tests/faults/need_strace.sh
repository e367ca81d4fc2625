# Sourced by the fault scripts: where strace is missing or cannot trace a
# child, the script skips (exit 77) with the reason.
# The program speaks English here, whatever language the session asks for:
# the scripts compare its English texts.
export LANGUAGE=en
if ! command -v strace >/dev/null; then
  echo "SKIP: strace is not installed"
  exit 77
fi
if ! timeout 20 strace -f -qq -o /dev/null true 2>/dev/null; then
  echo "SKIP: strace cannot trace a child here"
  exit 77
fi
