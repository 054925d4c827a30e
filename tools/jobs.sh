#!/usr/bin/env bash
# Prints how many compilers the build may run at once: one per core, but no more than the available
# memory holds at the heaviest unit's peak (docs/performance.md, "Build"), and at least one.
set -euo pipefail
per_job_kib=${TAVREL_JOB_KIB:-1572864}
awk -v cpus="$(nproc)" -v per="$per_job_kib" \
  '/MemAvailable/ { j = int($2 / per); if (j < 1) j = 1; print (j < cpus ? j : cpus) }' /proc/meminfo
