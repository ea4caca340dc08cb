# Installs the Debian packages named in "$@" that are missing. Sourced by run and test.
install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

BUILD_PKGS=(build-essential cmake ninja-build pkg-config libsdl2-dev libfreetype-dev
            libfontconfig-dev fonts-wine fonts-liberation2 libatk1.0-dev libatk-bridge2.0-dev libatspi2.0-dev
            libwayland-dev wayland-protocols libxkbcommon-dev)
TEST_PKGS=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xdotool
           x11-utils xclip imagemagick lintian desktop-file-utils appstream at-spi2-core
           python3-pyatspi dbus dbus-x11 libxdamage-dev openbox wmctrl orca speech-dispatcher
           gir1.2-gtk-3.0 tigervnc-standalone-server x11-xserver-utils xfwm4 mutter xwayland python3-gi
           weston python3-dbus wl-clipboard kwin-wayland plasma-wayland-protocols)
