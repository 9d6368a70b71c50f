# Reading a CTest run's logs, for the scripts that run a failed test once more when its only fault is
# a known symptom of the machine rather than of our code. Source this file.

# The names of the tests a CTest console log lists as failed, whatever the reason (Failed, Timeout ...);
# skipped tests, listed before them, are not failures.
failed_tests() {
  sed -n '/^The following tests FAILED:$/,$ s/^[[:space:]]*[0-9]* - \(.*\) ([^)]*)$/\1/p' "$1"
}

# What test NAME printed, from CTest's details log (Testing/Temporary/LastTest.log).
test_output() {
  awk -v test="$1" '
    $0 ~ "^[0-9]+/[0-9]+ Test: " && substr($0, index($0, "Test: ") + 6) == test { inside = 1; next }
    inside && /^<end of output>$/ { exit }
    inside { print }' "$2"
}

# The tests of console log $1 that failed (not timed out) and whose output, from details log $2,
# satisfies the check function named $3 (given the output as its argument).
failed_with_symptom() {
  local console=$1 details=$2 check=$3 name
  sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Failed)$/\1/p' "$console" | while read -r name; do
    if "$check" "$(test_output "$name" "$details")"; then echo "$name"; fi
  done
}
