#!/bin/sh
# Nightly housekeeping, run from cron.vrx in the #APPLICATION directory (apps).
# Removes temporary files that nobody has touched for a week.
find ../temp -type f -mtime +7 ! -name .keep -exec rm -f {} + 2>/dev/null
exit 0
