#!/usr/bin/env bash
# Sourced by the scripts that run in steps: step NAME COMMAND... runs one and notes its time.
# When the script ends, through a failure too, the times are printed with the total.
step_times=()
step_running=
step() {
  local name=$1
  shift
  echo "== $name"
  step_running=$name step_start=$SECONDS
  "$@"
  step_times+=("$(printf '%-40s %5d s' "$name" $((SECONDS - step_start)))")
  step_running=
}
print_step_times() {
  echo
  ((${#step_times[@]} == 0)) || printf '%s\n' "${step_times[@]}"
  [[ -z $step_running ]] || printf '%-40s %5d s FAILED\n' "$step_running" $((SECONDS - step_start))
  printf '%-40s %5d s\n' total "$SECONDS"
}
trap print_step_times EXIT
