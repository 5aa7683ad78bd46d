# bash completion for tarnix
_tarnix() {
  local cur prev cmd
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  cmd=${COMP_WORDS[1]}
  case $prev in
    --home) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    -o|--from) COMPREPLY=($(compgen -f -- "$cur")); return ;;
  esac
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W "browse reindex search show contents installed install run remove network report export edit discard recall pack new --home --help --version" -- "$cur"))
    return
  fi
  case $cmd in
    search) COMPREPLY=($(compgen -W "--name --vendor --type --file --since --changed --text --json --home --help" -- "$cur")) ;;
    report) COMPREPLY=($(compgen -W "typelist disklist --all --home --help" -- "$cur")) ;;
    export) COMPREPLY=($(compgen -W "col del csv json --all -o --home --help" -- "$cur")) ;;
    new) COMPREPLY=($(compgen -W "--from --title --notice --type --help" -- "$cur")) ;;
    install) COMPREPLY=($(compgen -W "--from --home --help" -- "$cur")) ;;
    contents) COMPREPLY=($(compgen -W "--from --json --home --help" -- "$cur")) ;;
    show|installed) COMPREPLY=($(compgen -W "--json --home --help" -- "$cur")) ;;
    network) [ "$COMP_CWORD" -eq 3 ] && COMPREPLY=($(compgen -W "on off" -- "$cur")) ;;
    edit) COMPREPLY=($(compgen -W "--new --set --description --home --help" -- "$cur")) ;;
    pack) COMPREPLY=($(compgen -W "--yes --home --help" -- "$cur")) ;;
    browse) COMPREPLY=($(compgen -W "/M --home" -- "$cur")) ;;
    *) COMPREPLY=($(compgen -W "--home --help" -- "$cur")) ;;
  esac
}
complete -F _tarnix tarnix
