#!/bin/sh
# Runs a program in a private mount namespace where the kernel offers the
# DMI table of a dump file, as a machine with that firmware would:
#   unshare -m --propagation private dmi_tables.sh DUMP ID_DIR root|user PROGRAM...
# DUMP holds the entry point at 0 and the table at 0x20; ID_DIR holds the
# files of /sys/class/dmi/id.  The kernel's table files are readable by root
# only; "user" runs the program as nobody, who sees only the id files.
# "broken" offers no kernel tables and a /dev/mem that opens and delivers
# nothing, so that the library reports it in message boxes.
set -eu
dump=$1 iddir=$2 who=$3
shift 3

real=$(mktemp -d /tmp/corvane-sys.XXXXXX)
mount --rbind /sys "$real"
mount -t tmpfs -o mode=0755 corvane-sys /sys
for entry in "$real"/*; do
  name=${entry##*/}
  case $name in
  firmware | class) ;;
  *)
    mkdir "/sys/$name"
    mount --rbind "$entry" "/sys/$name"
    ;;
  esac
done
# The machine's own classes and firmware entries stay; dmi joins them.
for folder in class firmware; do
  mkdir "/sys/$folder"
  for entry in "$real/$folder"/*; do
    [ -e "$entry" ] || continue
    name=${entry##*/}
    [ "$name" = dmi ] && continue
    mkdir "/sys/$folder/$name"
    mount --rbind "$entry" "/sys/$folder/$name"
  done
done
mkdir -p /sys/class/dmi/id /sys/firmware/dmi/tables
cp "$iddir"/. /sys/class/dmi/id/ -R
chmod 0444 /sys/class/dmi/id/*

magic=$(head -c 5 "$dump")
if [ "$magic" = "_SM3_" ]; then
  length=$(od -An -tu1 -j6 -N1 "$dump" | tr -d ' ')
else
  length=$(od -An -tu1 -j5 -N1 "$dump" | tr -d ' ')
fi
head -c "$length" "$dump" >/sys/firmware/dmi/tables/smbios_entry_point
tail -c +33 "$dump" >/sys/firmware/dmi/tables/DMI
chmod 0400 /sys/firmware/dmi/tables/*
if [ "$who" = broken ]; then
  rm /sys/firmware/dmi/tables/*
  realdev=$(mktemp -d /tmp/corvane-dev.XXXXXX)
  mount --rbind /dev "$realdev"
  mount -t tmpfs -o mode=0755 corvane-dev /dev
  for entry in "$realdev"/* "$realdev"/.[!.]*; do
    [ -e "$entry" ] || [ -L "$entry" ] || continue
    name=${entry##*/}
    if [ -L "$entry" ]; then
      cp -P "$entry" "/dev/$name"
    elif [ -d "$entry" ]; then
      mkdir "/dev/$name"
      mount --rbind "$entry" "/dev/$name"
    else
      touch "/dev/$name"
      mount --bind "$entry" "/dev/$name"
    fi
  done
  rm -f /dev/mem
  : >/dev/mem
fi

if [ "$who" = user ]; then
  exec setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
fi
exec "$@"
