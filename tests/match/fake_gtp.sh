#!/usr/bin/env bash
# fake_gtp.sh FAULT: a GTP engine that answers everything but genmove (and, for FAULT
# refuse-play, play) properly, and makes FAULT at its first genmove.
fault=$1
while IFS= read -r line; do
  line=${line%$'\r'}
  id=${line%% *} command=${line#* }
  case $command in
    protocol_version) printf '=%s 2\n\n' "$id" ;;
    play*) if [ "$fault" = refuse-play ]; then printf '?%s no\n\n' "$id"; else printf '=%s\n\n' "$id"; fi ;;
    genmove*)
      case $fault in
        taken) printf '=%s D4\n\n' "$id" ;;
        illegal) printf '=%s A1\n\n' "$id" ;;
        garbage) printf '=%s xyzzy\n\n' "$id" ;;
        pass) printf '=%s pass\n\n' "$id" ;;
        refuse) printf '?%s no move\n\n' "$id" ;;
        no-sign) printf '%s D3\n\n' "$id" ;;
        other-id) printf '=%s D3\n\n' "$((id + 1))" ;;
        die) exit 3 ;;
        hang) sleep 1000 ;;
      esac ;;
    quit) printf '=%s\n\n' "$id"; exit 0 ;;
    *) printf '=%s\n\n' "$id" ;;
  esac
done
