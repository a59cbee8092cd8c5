#!/bin/sh
# A spooler that never finishes: starts a child that sleeps, writes the
# child's process id to $1, and waits for it.
sleep 30 &
echo $! > "$1"
wait
