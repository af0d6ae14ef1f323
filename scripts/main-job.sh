#!/usr/bin/env bash
# Runs the die design on the bundled sample part. The host program is not there yet.
set -euo pipefail
echo "main-job: the host program is not built yet" >&2
exit 1
