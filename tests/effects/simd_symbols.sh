#!/bin/sh
# The linker keeps one copy of a weak symbol (an inline function, a template) from whichever
# object it meets first. A copy from a vector object, built for AVX2 or AVX-512, that a plain
# caller reached would fault on a CPU without that set. So every weak symbol of
# simd_<set>.cpp.o must be named inside fx::<set>, where nothing else can ask for it; and the
# object must export its table, or we are looking at the wrong file.
# Usage: simd_symbols.sh NM LIBRARY.a   (exit 77: skipped, no nm)
nm=${1:-nm}
lib=$2
command -v "$nm" >/dev/null 2>&1 || { echo "no $nm: skipped"; exit 77; }
[ -f "$lib" ] || { echo "no library $lib"; exit 1; }
symbols=$("$nm" -A "$lib") || { echo "$nm failed on $lib"; exit 1; }
status=0
for set in baseline avx2 avx512; do
  # The mangled name of namespace fx::<set>: each part as its length and its letters.
  space="2fx${#set}${set}"
  mine=$(printf '%s\n' "$symbols" | grep ":simd_${set}\.cpp\.o:")
  if ! printf '%s\n' "$mine" | grep -q " [RDB] _ZN${space}8kKernelsE\$"; then
    echo "simd_${set}.cpp.o: no table fx::${set}::kKernels"
    status=1
  fi
  # Weak kinds: W/w weak, V/v weak object, u unique global.
  # DW.ref.* is the exception tables' pointer to the C++ runtime's personality: data, no code.
  stray=$(printf '%s\n' "$mine" | awk 'NF >= 2 && $(NF-1) ~ /^[WwVvu]$/ { print $NF }' | grep -v "N${space}" |
          grep -v '^DW\.ref\.__gxx_personality_v0$')
  if [ -n "$stray" ]; then
    echo "simd_${set}.cpp.o: weak symbols outside fx::${set}:"
    printf '%s\n' "$stray" | sed 's/^/  /'
    status=1
  fi
done
[ $status -eq 0 ] && echo "vector objects: every weak symbol in its own set's namespace"
exit $status
