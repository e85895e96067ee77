# bash completion for zorfe: its options, the formats of --format, and round-file names
# (ROUNDrrr.Ttt) and folders for the commands that take round files, saved levels
# (ROUNDrrr.Ttt.levelN) for --restore.

_zorfe_round_files() {
    local name
    while IFS= read -r name; do
        if [[ -d $name || (${name##*/} == ROUND*.T* && ${name##*/} != *.level*) ]]; then
            COMPREPLY+=("$name")
        fi
    done < <(compgen -f -- "$1")
}

_zorfe_saved_levels() {
    local name
    while IFS= read -r name; do
        if [[ -d $name || ${name##*/} == ROUND*.T*.level* ]]; then
            COMPREPLY+=("$name")
        fi
    done < <(compgen -f -- "$1")
}

_zorfe() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]:-}
    local command="" word i operands=0 options_ended=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $options_ended || $word != -?* ]]; then
            # The value of "--format" and the pieces of "--format=value" are no operands.
            [[ $word == = || ${COMP_WORDS[i-1]} == --format || ${COMP_WORDS[i-1]} == = ]] ||
                operands=$((operands + 1))
            continue
        fi
        case $word in
            --) options_ended=yes ;;
            --ch*) command=check ;;
            --st*) command=standings ;;
            --l*) command=levels ;;
            --co*) command=correct ;;
            --rem*) command=remove ;;
            --res*) command=restore ;;
        esac
    done

    local formats="text csv json html"
    [[ $command == levels ]] && formats="text json"
    [[ $command == check || $command == correct || $command == remove || $command == restore ]] &&
        formats=""
    COMPREPLY=()

    # After "--" every word is an operand: no option, no format value.
    if [[ -n $options_ended ]]; then
        :
    # "--format=va" arrives as three words when '=' breaks words, as one otherwise.
    elif [[ $cur == = && $prev == --format ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$formats")
        return
    elif [[ $prev == = && ${COMP_WORDS[COMP_CWORD-2]:-} == --format ]] || [[ $prev == --format ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$formats" -- "$cur")
        return
    elif [[ $cur == --format=* ]]; then
        mapfile -t COMPREPLY < <(compgen -P --format= -W "$formats" -- "${cur#--format=}")
        return
    elif [[ $cur == -* ]]; then
        local options="--help --version --check --standings --levels --correct --remove --restore"
        [[ -n $formats && -n $command ]] && options+=" --format="
        [[ $command == standings ]] && options+=" --rank-by= --ratings"
        mapfile -t COMPREPLY < <(compgen -W "-h -V $options" -- "$cur")
        [[ ${COMPREPLY[0]:-} == *= ]] && compopt -o nospace 2>/dev/null
        return
    fi

    # The recording run takes numbers; --levels, --correct and --remove one round file
    # (then a level number); --check and --standings any number of round files;
    # --restore one saved level.
    if [[ $command == restore ]]; then
        if [[ $operands -eq 0 ]]; then
            compopt -o filenames 2>/dev/null
            _zorfe_saved_levels "$cur"
        fi
        return
    fi
    if [[ $command == check || $command == standings ]] || [[ -n $command && $operands -eq 0 ]]; then
        compopt -o filenames 2>/dev/null
        _zorfe_round_files "$cur"
    fi
}

complete -F _zorfe zorfe
