# bash completion for lumetto-batch
# Names go into COMPREPLY one a line (never split at spaces), marked as file names so that
# bash quotes them.
_lumetto_batch_files()
{
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen "$@" -- "$cur"))
}

_lumetto_batch()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        -r|--reduce) COMPREPLY=($(compgen -W '1 2 4 8 auto' -- "$cur")); return ;;
        -f|--format) COMPREPLY=($(compgen -W 'jpg bmp ppm' -- "$cur")); return ;;
        --sampling) COMPREPLY=($(compgen -W '444 422 420' -- "$cur")); return ;;
        --filter) COMPREPLY=($(compgen -W 'lanczos box' -- "$cur")); return ;;
        -e|--effect)
            COMPREPLY=($(compgen -W 'sharp: pencil: soft saturation: auto frame: glass:' -- "$cur"))
            compopt -o nospace 2>/dev/null
            return ;;
        -q|--quality|-j|--jobs|--seed|--suffix|--backup|--max-pixels|--target-size|--max-size) return ;;
        -o|--output|--files-from|--recipe) _lumetto_batch_files -f; return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-r --reduce -q --quality --progressive --optimize --no-optimize --sampling --target-size --max-size --filter -e --effect --seed --recipe -o --output
            -f --format --suffix --unique --no-clobber --strict -p --preserve -R --recursive --in-place --backup -j --jobs --files-from -0 --null
            -n --dry-run -v --verbose --quiet --max-pixels --no-auto-orient --strip --strip-gps
            -h --help --version' -- "$cur"))
        return
    fi
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -X '!*.@(jpg|jpeg|JPG|JPEG|bmp|BMP|ppm|PPM)' -- "$cur") $(compgen -d -- "$cur"))
}
complete -F _lumetto_batch lumetto-batch
