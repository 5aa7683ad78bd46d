# bash completion for tarnix
# The command is the first word that is neither an option nor the folder after --home, so
# completion works after global options; product arguments complete to library file names.
_tarnix_catnames() {
  local home=$1 cur=$2 listing=search
  [ "$3" = installed ] && listing=installed
  local args=()
  [ -n "$home" ] && args=(--home "$home")
  if [ "$listing" = installed ]; then
    COMPREPLY=($(tarnix "${args[@]}" installed 2>/dev/null | awk -v p="${cur^^}" 'index($1, p) == 1 {print $1}' | head -200))
  else
    COMPREPLY=($(tarnix "${args[@]}" search --file "${cur:-}" 2>/dev/null | awk 'NR > 1 {print $1}' | head -200))
  fi
}

_tarnix() {
  local cur prev cmd="" home="" words=0 i
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --home) home=${COMP_WORDS[i+1]}; ((i++)) ;;
      -*|/M|/m) ;;
      *) if [ -z "$cmd" ]; then cmd=${COMP_WORDS[i]}; else ((words++)); fi ;;
    esac
  done
  home=${home/#\~/$HOME}
  case $prev in
    --home) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    -o|--from) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --file) _tarnix_catnames "$home" "$cur" search; return ;;
  esac
  if [ -z "$cmd" ]; then
    COMPREPLY=($(compgen -W "browse reindex search show contents installed install run remove network marks report export edit discard recall pack new --home --help --version" -- "$cur"))
    return
  fi
  case $cmd in
    search) COMPREPLY=($(compgen -W "--name --vendor --type --file --since --changed --text --json --home --help" -- "$cur")) ;;
    report) COMPREPLY=($(compgen -W "typelist disklist --all -o --home --help" -- "$cur")) ;;
    export) COMPREPLY=($(compgen -W "col del csv json --all -o --home --help" -- "$cur")) ;;
    new) COMPREPLY=($(compgen -W "--from --title --notice --type --help" -- "$cur")) ;;
    install) COMPREPLY=($(compgen -W "--from --home --help" -- "$cur")) ;;
    contents) COMPREPLY=($(compgen -W "--from --json --home --help" -- "$cur")) ;;
    show|installed) COMPREPLY=($(compgen -W "--json --home --help" -- "$cur")) ;;
    network) [ "$words" -eq 1 ] && COMPREPLY=($(compgen -W "on off" -- "$cur")) && return ;;
    marks) [ "$words" -eq 0 ] && COMPREPLY=($(compgen -W "export import" -- "$cur")) && return; COMPREPLY=($(compgen -W "-o --home --help" -- "$cur")) ;;
    edit) COMPREPLY=($(compgen -W "--new --set --description --home --help" -- "$cur")) ;;
    pack) COMPREPLY=($(compgen -W "--yes --home --help" -- "$cur")) ;;
    browse) COMPREPLY=($(compgen -W "/M --home" -- "$cur")) ;;
    *) COMPREPLY=($(compgen -W "--home --help" -- "$cur")) ;;
  esac
  case $cur in -*) return ;; esac
  case $cmd in
    show|contents|install|edit|discard|recall) _tarnix_catnames "$home" "$cur" search ;;
    network) [ "$words" -eq 0 ] && _tarnix_catnames "$home" "$cur" search ;;
    run|remove) _tarnix_catnames "$home" "$cur" installed ;;
  esac
}
complete -F _tarnix tarnix
