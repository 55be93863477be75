# bash completion of pfsconv. The options and the output types are read from
# `pfsconv --help`, so that they are always those of the installed program.

_pfsconv_types()
{
    "$1" --help 2>/dev/null | sed -n '/^Output types/,/^$/s/^  \([a-z0-9]*\) .*$/\1/p'
}

# The code pages that --help lists on the --codepage line.
_pfsconv_codepages()
{
    "$1" --help 2>/dev/null | sed -n 's/^ *--codepage [A-Z]* .*: \([0-9][0-9, ]*[0-9]\).*$/\1/p' | tr -d ','
}

_pfsconv_options()
{
    "$1" --help 2>/dev/null | grep -oE '^  +(-[A-Za-z0-9],)?--?[A-Za-z0-9][-A-Za-z0-9]*' |
        tr ',' '\n' | tr -d ' '
}

_pfsconv()
{
    local cur prev words cword
    _init_completion || return

    case $prev in
        -t | --type)
            mapfile -t COMPREPLY < <(compgen -W "$(_pfsconv_types "$1")" -- "$cur")
            return
            ;;
        --codepage)
            mapfile -t COMPREPLY < <(compgen -W "$(_pfsconv_codepages "$1")" -- "$cur")
            return
            ;;
        -o | --output | --report | --files-from)
            _filedir
            return
            ;;
        --max-input | --max-memory | --page | --size)
            return
            ;;
        --module)
            _filedir so
            return
            ;;
        -j | --jobs)
            mapfile -t COMPREPLY < <(compgen -W "$(seq 1 "$(nproc 2>/dev/null || echo 8)")" -- "$cur")
            return
            ;;
        -h | --help | --version)
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_pfsconv_options "$1")" -- "$cur")
        return
    fi
    _filedir
} &&
    complete -F _pfsconv pfsconv
