# shellcheck shell=bash
# Sourced, not run: what the screenshot scripts share inside their namespace. Each sets `work`
# (a scratch folder) and collects the servers it starts in `pids`; cleanup ends them and removes
# the folder, wait_for waits for a server's first words in a file.

pids=()

cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    # shellcheck disable=SC2154 # the sourcing script sets it
    rm -rf "$work"
}

wait_for() { # file, what
    for _ in $(seq 100); do
        if [ -s "$1" ]; then
            return 0
        fi
        sleep 0.1
    done
    echo "${0##*/}: $2 did not start" >&2
    exit 1
}
