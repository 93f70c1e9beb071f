# shellcheck shell=sh
# Sourced by the scripts at the top (play.sh, web.sh, test.sh,
# tests/web/run.sh), which keep a build's output out of sight:
#   run_logged LOG LINES MESSAGE COMMAND...
# runs COMMAND with its output added to LOG; when it fails, shows LOG's
# last LINES lines and then MESSAGE on stderr and ends the script.
run_logged() {
    run_logged_log=$1
    run_logged_lines=$2
    run_logged_message=$3
    shift 3
    if ! "$@" >>"$run_logged_log" 2>&1; then
        tail -n "$run_logged_lines" "$run_logged_log" >&2
        echo "$run_logged_message" >&2
        exit 1
    fi
}
