#!/usr/bin/env bash
# Builds a minimal Debian 12 tree (debootstrap minbase plus git and ca-certificates, nothing
# else), clones the project into it and runs the README's test command there, the way a new
# player or a new CI machine would: first as root, then as a user with sudo in a second fresh
# tree. With --deb it instead installs a built package into a fresh tree and plays it.
#
#   tools/fresh_debian/check.sh [options] REPO        REPO: a local git repository (a clean clone)
#   tools/fresh_debian/check.sh [options] --deb FILE.deb REPO
#
#   --as root|user|both   who runs the test command (default both, each in its own tree)
#   --work DIR            where the trees are made (default: a new folder under /var/tmp)
#   --cache DIR           keeps downloaded .debs between runs (debootstrap and apt)
#   --keep                leaves the trees in place afterwards
#   --shots DIR           (with --deb) copies the play file's screenshots there
# Environment: DEBIAN_MIRROR (debootstrap's default mirror when unset), JOBS (passed to make).
# Needs root (debootstrap, chroot, mounts). Mounts are undone on any exit.
set -euo pipefail

usage() {
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
}

as=both work= cache= keep=0 deb= repo= shots_out= made_work=0
while [ $# -gt 0 ]; do
  case "$1" in
    --as) as=${2:?}; shift 2 ;;
    --work) work=${2:?}; shift 2 ;;
    --cache) cache=${2:?}; shift 2 ;;
    --keep) keep=1; shift ;;
    --deb) deb=${2:?}; shift 2 ;;
    --shots) shots_out=${2:?}; shift 2 ;;
    -h|--help) usage ;;
    -*) echo "check: unknown option $1" >&2; usage ;;
    *) [ -z "$repo" ] || usage; repo=$1; shift ;;
  esac
done
[ -n "$repo" ] || usage
case "$as" in root|user|both) ;; *) usage ;; esac
[ "$(id -u)" -eq 0 ] || { echo "check: needs root (debootstrap, chroot, mount)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "check: needs debootstrap (apt-get install debootstrap)" >&2; exit 1; }
repo=$(cd "$repo" && pwd)
git -C "$repo" rev-parse --git-dir >/dev/null
if [ -n "$deb" ]; then deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb"); [ -f "$deb" ]; fi

# The README's two commands are the first two lines of its first code block.
readme_command() {
  awk '/^```/ { if (inside) exit; inside = 1; next } inside { sub(/[ \t]*#.*/, ""); print }' "$repo/README.md" |
    sed -n "$1p"
}
test_command=$(readme_command 2)
[ -n "$test_command" ] || { echo "check: no test command in the README's first code block" >&2; exit 1; }

if [ -z "$work" ]; then work=$(mktemp -d /var/tmp/homestay-fresh.XXXXXX); made_work=1; fi
mkdir -p "$work"
work=$(cd "$work" && pwd)
if [ -n "$cache" ]; then mkdir -p "$cache/debootstrap" "$cache/apt"; cache=$(cd "$cache" && pwd); fi

mounted=()   # in mount order; undone in reverse
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[i]}" 2>/dev/null || umount -l -R "${mounted[i]}" 2>/dev/null || true
  done
  mounted=()
  if [ "$keep" -eq 0 ] && [ "$made_work" -eq 1 ]; then
    rm -rf --one-file-system "$work"
  else
    echo "check: trees left in $work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mount_in() {   # mount_in TREE TARGET mount-arguments...
  local target=$1/$2; shift 2
  mkdir -p "$target" && mount "$@" "$target" && mounted+=("$target")
}

unmount_tree() {
  local keep_list=() m
  for m in "${mounted[@]}"; do
    case "$m" in "$1"/*) umount -R "$m" ;; *) keep_list+=("$m") ;; esac
  done
  mounted=("${keep_list[@]}")
}

log() { printf 'check: %s %s\n' "$(date -u +%H:%M:%S)" "$*"; }

make_tree() {   # make_tree DIR
  local tree=$1 args=(--variant=minbase --include=git,ca-certificates)
  [ -z "$cache" ] || args+=(--cache-dir="$cache/debootstrap")
  log "debootstrap bookworm into $tree"
  # shellcheck disable=SC2086
  debootstrap "${args[@]}" bookworm "$tree" ${DEBIAN_MIRROR:-} >"$tree.debootstrap.log" 2>&1 ||
    { tail -20 "$tree.debootstrap.log" >&2; return 1; }
  cp /etc/resolv.conf "$tree/etc/resolv.conf" &&
    mount_in "$tree" proc -t proc proc &&
    mount_in "$tree" sys -t sysfs sysfs &&
    mount_in "$tree" dev --rbind /dev &&
    mount --make-rslave "$tree/dev" &&
    mount_in "$tree" tmp -t tmpfs tmpfs || return
  [ -z "$cache" ] || mount_in "$tree" var/cache/apt/archives --bind "$cache/apt"
}

in_tree() {   # in_tree TREE USER COMMAND: a login-like clean environment
  local tree=$1 user=$2 home=/root ids
  [ "$user" = root ] || home=/home/$user
  # The tree's own ids: the host may not know its users.
  ids=$(awk -F: -v u="$user" '$1 == u { print $3 ":" $4 }' "$tree/etc/passwd")
  [ -n "$ids" ] || { echo "check: no user $user in $tree" >&2; return 1; }
  chroot --userspec="$ids" --groups="${ids#*:}" "$tree" /usr/bin/env -i HOME="$home" USER="$user" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/games \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ${JOBS:+JOBS=$JOBS} \
    sh -c "cd && $3"
}

clone_into() {   # clone_into TREE USER: clones REPO with the tree's own git
  local tree=$1 user=$2
  local rc=0
  mount_in "$tree" mnt/source --bind -o ro "$repo" || return
  # The source belongs to the host's root; git refuses another owner's repository unless told.
  in_tree "$tree" root "git config --system --add safe.directory /mnt/source/.git" &&
    in_tree "$tree" "$user" "git clone -q /mnt/source homestay && git -C homestay log --oneline -1" || rc=$?
  umount "$tree/mnt/source"
  unset 'mounted[${#mounted[@]}-1]'
  return "$rc"
}

add_sudo_user() {   # add_sudo_user TREE: user "player" with password-less sudo
  local tree=$1
  log "installing sudo and adding user player"
  in_tree "$tree" root "DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends sudo >/dev/null &&
    useradd -m -s /bin/bash player && echo 'player ALL=(ALL) NOPASSWD: ALL' >/etc/sudoers.d/player &&
    chmod 0440 /etc/sudoers.d/player"
}

run_tests() {   # run_tests USER
  local tree=$work/$1 start end rc=0
  # Called as `run_tests ... || status=$?`, where set -e is off: each step returns on failure.
  make_tree "$tree" || return
  if [ "$1" != root ]; then add_sudo_user "$tree" || return; fi
  clone_into "$tree" "$1" || return
  log "as $1: $test_command"
  start=$(date +%s)
  in_tree "$tree" "$1" "cd homestay && $test_command" </dev/null 2>&1 | tee "$work/$1.log" || rc=$?
  end=$(date +%s)
  log "as $1: exit $rc after $(( (end - start) / 60 )) min $(( (end - start) % 60 )) s (clone to last test)"
  unmount_tree "$tree"
  return "$rc"
}

play_package() {
  local tree=$work/deb
  make_tree "$tree"
  add_sudo_user "$tree"
  cp "$deb" "$tree/tmp/"
  cp "$repo/tests/play/title.play" "$tree/tmp/title.play"
  log "installing $(basename "$deb") and its dependencies"
  in_tree "$tree" root "DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends /tmp/$(basename "$deb") |
    tail -3 && dpkg -s homestay | sed -n '/^Version/p;/^Depends/p'"
  log "as player: homestay --version, the title's play file, --exit-after-first-frame"
  in_tree "$tree" player "command -v homestay && homestay --version &&
    homestay --headless --play /tmp/title.play --shots /tmp/shots && ls /tmp/shots &&
    homestay --exit-after-first-frame && ls -R ~/.local/share/Homestay"
  if [ -n "$shots_out" ]; then
    mkdir -p "$shots_out" && cp -r "$tree/tmp/shots/." "$shots_out/"
    log "screenshots copied to $shots_out"
  fi
  unmount_tree "$tree"
}

if [ -n "$deb" ]; then
  play_package
  exit 0
fi
status=0
case "$as" in
  root) run_tests root || status=$? ;;
  user) run_tests player || status=$? ;;
  both) run_tests root || status=$?; run_tests player || status=$? ;;
esac
exit "$status"
