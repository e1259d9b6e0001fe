# The Debian packages that building, testing and running the system need. Sourced by the scripts.
# libclang-rt-dev holds the sanitizer and libFuzzer run-times, which clang only recommends; lld is
# the quicker linker the build uses when it is there.
BXMR_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-dev lld pkg-config
  libsqlite3-dev sqlite3
  qt6-base-dev libqt6printsupport6 qt6-base-dev-tools
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev
  fonts-ipafont-gothic fonts-noto-cjk
  xvfb xauth
  # openbox: the window manager under which the real-display test maximises and restores windows
  # with a window manager's own maximise (tests/e2e/real_display_test.cpp)
  openbox
  # pdftotext, with which the print tests read their PDFs back (where each word lies on the page)
  poppler-utils
)

# Installs the packages that are missing; does nothing when all are there.
bxmr_install_packages() {
  local missing=()
  local p
  for p in "${BXMR_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
