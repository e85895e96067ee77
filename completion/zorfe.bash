# bash completion for zorfe. For the command on the line it offers only that command's
# own options and their values (--format's formats, --rank-by's keys, also after a comma),
# and files as that command takes them: any file for --check, --standings and --levels,
# round files (ROUNDrrr.Ttt) for the edits, saved levels (ROUNDrrr.Ttt.levelN) for
# --restore, a folder for --serve, and the round file's names for --rename. The same
# choices as the zsh completion (_zorfe); both are tried on one table of cases.

_zorfe_long_options=(--check --standings --levels --correct --remove --restore --serve
    --rename --format --rank-by --ratings --listen --help --version)
_zorfe_commands=(--check --standings --levels --correct --remove --restore --serve --rename)
_zorfe_rank_keys=(points frags others taken self firsts places average h2h rating)

# The long option that WORD names (up to any "="), as zorfe reads it: the exact name, else
# the one name it is a prefix of; nothing when it names none or several.
_zorfe_option_named() {
    local name=${1%%=*} option found=""
    for option in "${_zorfe_long_options[@]}"; do
        [[ $option == "$name" ]] && { echo "$option"; return; }
        if [[ $option == "$name"* ]]; then
            [[ -n $found ]] && return
            found=$option
        fi
    done
    echo "$found"
}

# The options that COMMAND takes besides the command itself.
_zorfe_options_of() {
    case $1 in
        --standings) echo "--format= --rank-by= --ratings" ;;
        --levels) echo "--format=" ;;
        --serve) echo "--listen= --rank-by= --ratings" ;;
        "") echo "-h -V --help --version ${_zorfe_commands[*]}" ;;
    esac
}

_zorfe_formats_of() {
    case $1 in
        --standings) echo "text csv json html" ;;
        --levels) echo "text json" ;;
    esac
}

# COMPREPLY from the names that compgen -f finds for PREFIX, keeping folders and the names
# that the test TEST (a function of the file's own name) accepts.
_zorfe_files() {
    local test=$1 name
    compopt -o filenames 2>/dev/null
    while IFS= read -r name; do
        if [[ -d $name ]] || $test "${name##*/}"; then
            COMPREPLY+=("$name")
        fi
    done < <(compgen -f -- "$2")
}
_zorfe_any_file() { :; }
_zorfe_round_file() { [[ $1 == ROUND*.T* && $1 != *.level* ]]; }
_zorfe_saved_level() { [[ $1 == ROUND*.T*.level* ]]; }

# The names of the entrants on the first line of round file FILE.
_zorfe_entrant_names() {
    local line items
    [[ -f $1 && -r $1 ]] || return
    IFS= read -r line <"$1" || [[ -n $line ]] || return
    read -r -a items <<<"${line%$'\r'}"
    printf '%s\n' "${items[@]:2}"
}

# COMPREPLY from the keys for --rank-by's value VALUE: those not given yet, after the ones
# given before the last comma.
_zorfe_rank_by_values() {
    local value=$1 given="" key
    [[ $value == *,* ]] && given=${value%,*},
    local -a keys=()
    for key in "${_zorfe_rank_keys[@]}"; do
        [[ ,$given == *,"$key",* ]] || keys+=("$given$key")
    done
    mapfile -t COMPREPLY < <(compgen -W "${keys[*]}" -- "$value")
}

_zorfe_values() {  # COMPREPLY from the values of OPTION (a full name) that begin VALUE
    case $1 in
        --format) mapfile -t COMPREPLY < <(compgen -W "$(_zorfe_formats_of "$command")" -- "$2") ;;
        --rank-by)
            # No blank after a key: a comma and the next key may follow.
            compopt -o nospace 2>/dev/null
            _zorfe_rank_by_values "$2"
            ;;
    esac
}

_zorfe() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]:-}
    local command="" word option i ended="" wants_value=""
    local -a given=() operands=()
    COMPREPLY=()
    # The words before the one completed: the command, the options given, the operands.
    # An option's value may follow it as the next word, or as "=" and the value when "="
    # breaks words.
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $wants_value ]]; then
            [[ $word == = ]] && continue
            wants_value=""
            continue
        fi
        if [[ -n $ended || $word != -?* ]]; then
            operands+=("$word")
            continue
        fi
        [[ $word == -- ]] && { ended=yes; continue; }
        option=$(_zorfe_option_named "$word")
        case $option in
            --format | --rank-by | --listen) [[ $word == *=* ]] || wants_value=yes ;;
        esac
        given+=("$option")
        [[ " ${_zorfe_commands[*]} " == *" $option "* && -z $command ]] && command=$option
    done

    if [[ -z $ended ]]; then
        # The value of an option: "--format=c" as one word, "--format" "=" "c" when "="
        # breaks words, or "--format c".
        if [[ $cur == --*=* ]]; then
            option=$(_zorfe_option_named "$cur")
            _zorfe_values "$option" "${cur#*=}"
            local k
            for k in "${!COMPREPLY[@]}"; do COMPREPLY[k]=${cur%%=*}=${COMPREPLY[k]}; done
            return
        fi
        if [[ $cur == = ]]; then
            _zorfe_values "$(_zorfe_option_named "$prev")" ""
            return
        fi
        if [[ $prev == = && ${COMP_WORDS[COMP_CWORD-2]:-} == --* ]]; then
            _zorfe_values "$(_zorfe_option_named "${COMP_WORDS[COMP_CWORD-2]}")" "$cur"
            return
        fi
        if [[ -n $wants_value ]]; then
            _zorfe_values "$(_zorfe_option_named "$prev")" "$cur"
            return
        fi
        if [[ $cur == -* ]]; then
            local -a offered=()
            for option in $(_zorfe_options_of "$command"); do
                [[ " ${given[*]} " == *" ${option%=} "* ]] || offered+=("$option")
            done
            mapfile -t COMPREPLY < <(compgen -W "${offered[*]}" -- "$cur")
            [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
            return
        fi
    fi

    # The operands, as the command takes them.
    local n=${#operands[@]}
    case $command in
        --check | --standings) _zorfe_files _zorfe_any_file "$cur" ;;
        --levels) ((n == 0)) && _zorfe_files _zorfe_any_file "$cur" ;;
        --correct | --remove) ((n == 0)) && _zorfe_files _zorfe_round_file "$cur" ;;
        --restore) ((n == 0)) && _zorfe_files _zorfe_saved_level "$cur" ;;
        --serve)
            if ((n == 1)); then
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            fi
            ;;
        --rename)
            if ((n == 0)); then
                _zorfe_files _zorfe_round_file "$cur"
            elif ((n == 1)); then
                mapfile -t COMPREPLY < <(compgen -W "$(_zorfe_entrant_names "${operands[0]}")" -- "$cur")
            fi
            ;;
    esac
    return 0
}

complete -F _zorfe zorfe
