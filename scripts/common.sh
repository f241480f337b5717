# Shared by the scripts: paths, ccache and a configure+build helper.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
# A fresh clone elsewhere still hits the cache: paths are hashed relative to this.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$ROOT")}"
# Debug builds put the working folder into the object; without this a second
# checkout never hits what the first one cached.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"

# tc_build <build dir> <cmake args...> -- <targets...>
tc_build() {
  local dir="$1"; shift
  local args=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do args+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  targets=("$@")
  cmake -S "$ROOT" -B "$dir" -G Ninja "${args[@]}" >/dev/null
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" -j "$JOBS" --target "${targets[@]}"
  else
    cmake --build "$dir" -j "$JOBS"
  fi
}

# tc_web_config <config.ini> <port>: writes the program's config.ini with
# every web address in it, http and https, whatever its host, and the payment
# page's host at the stand-in on 127.0.0.1:<port> (it speaks plain http): the
# program fills the player's session key into addresses of any host its
# config.ini names. Written from the source each time: a file rewritten in
# place would keep the port of its first run.
tc_web_config() {
  sed -E -e "s#https?://[^/?\#\"' ]+#http://127.0.0.1:$2#gI" \
    -e "s#^(str[0-9]+=PayPageHost\|).*#\1127.0.0.1:$2#" \
    "$ROOT/assets/app/program/config.ini" > "$1"
}
