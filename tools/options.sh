# Sourced by the scripts in tools/, before they do anything: -h or --help prints the script's
# opening comment; an option that the script does not take, or too few or too many other
# arguments, is refused with the script's usage line and status 2. Options may come anywhere.
# Usage: check_arguments "OPTION..." LEAST MOST "$@"   (MOST empty: any number)
# Leaves the options given in `options` and the other arguments, in order, in `arguments`.

check_arguments() {
  local known=" $1 " least=$2 most=$3 argument
  shift 3
  options=()
  arguments=()
  for argument in "$@"; do
    case $argument in
      -h | --help)
        # The comment lines after the first line, up to the first line of code.
        sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0" | sed '/^#!/d'
        exit 0
        ;;
      -*)
        [[ $known == *" $argument "* ]] || refuse "unknown option '$argument'"
        options+=("$argument")
        ;;
      *) arguments+=("$argument") ;;
    esac
  done
  if [ "${#arguments[@]}" -lt "$least" ]; then
    refuse "missing argument"
  elif [ -n "$most" ] && [ "${#arguments[@]}" -gt "$most" ]; then
    refuse "unexpected argument '${arguments[$most]}'"
  fi
}

# Whether the option was given.
given() {
  [[ " ${options[*]} " == *" $1 "* ]]
}

refuse() {
  echo "$(basename "$0"): $1; $(sed -n 's/^# Usage: /usage: /p' "$0" | head -n 1)" >&2
  exit 2
}
