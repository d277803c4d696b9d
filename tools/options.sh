# Sourced by the scripts in tools/, before they do anything: -h or --help prints the script's
# opening comment, and an option that the script does not take is refused with status 2.
# Usage: check_options "OPTION..." "$@"

check_options() {
  local known=" $1 " argument
  shift
  for argument in "$@"; do
    case $argument in
      -h | --help)
        # The comment lines after the first line, up to the first line of code.
        sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0" | sed '/^#!/d'
        exit 0
        ;;
      -*)
        if [[ $known != *" $argument "* ]]; then
          echo "$(basename "$0"): unknown option '$argument'; --help says what it takes" >&2
          exit 2
        fi
        ;;
    esac
  done
}
