#!/usr/bin/env bash
# fake_gtp.sh FAULT: a GTP engine that answers everything but genmove (and, for FAULT
# refuse-play, play) properly, and makes FAULT at its first genmove; spaced-ids answers as Edax
# does, with a space between the sign and the id ("= 1 2"), and passes at its first genmove.
# fake_gtp.sh FAULT GTP_RHINO: GRhino's engine, whose answers are passed on but for FAULT at the
# end of the game: swapped-score (final_score names the loser) or quit-status (exit 7 after quit);
# or, all along, spaced-ids.
fault=$1
# With FAKE_PIDS set, the engine notes its pid there and starts two sleepers that leave its
# process group (one orphaned at once), noting theirs: what the match must end with the game.
if [ -n "${FAKE_PIDS:-}" ]; then
  echo $$ >>"$FAKE_PIDS"
  setsid sleep 300 </dev/null >/dev/null 2>&1 &
  echo $! >>"$FAKE_PIDS"
  (
    setsid sleep 300 </dev/null >/dev/null 2>&1 &
    echo $! >>"$FAKE_PIDS"
  )
fi
if [ $# -eq 2 ]; then
  coproc engine { "$2" -l 1 -b 0; }
  while IFS= read -r line; do
    printf '%s\n' "$line" >&"${engine[1]}"
    answer=
    while IFS= read -r part <&"${engine[0]}"; do
      [ -z "$part" ] && break
      answer+=$part$'\n'
    done
    case $fault:$line in
      swapped-score:*final_score*) answer=$(tr BW WB <<<"$answer")$'\n' ;;
      spaced-ids:*) answer=$(sed -E '1s/^([=?])([0-9]+)/\1 \2/' <<<"$answer")$'\n' ;;
    esac
    printf '%s\n' "$answer"
    case $line in *quit*) [ "$fault" = quit-status ] && exit 7; exit 0 ;; esac
  done
  exit 0
fi
while IFS= read -r line; do
  line=${line%$'\r'}
  id=${line%% *} command=${line#* }
  ok="=$id"
  [ "$fault" = spaced-ids ] && ok="= $id"
  case $command in
    protocol_version) printf '%s 2\n\n' "$ok" ;;
    play*) if [ "$fault" = refuse-play ]; then printf '?%s no\n\n' "$id"; else printf '%s\n\n' "$ok"; fi ;;
    genmove*)
      case $fault in
        spaced-ids) printf '%s pass\n\n' "$ok" ;;
        taken) printf '=%s D4\n\n' "$id" ;;
        illegal) printf '=%s A1\n\n' "$id" ;;
        garbage) printf '=%s xyzzy\n\n' "$id" ;;
        pass) printf '=%s pass\n\n' "$id" ;;
        refuse) printf '?%s no move\n\n' "$id" ;;
        no-sign) printf '%s D3\n\n' "$id" ;;
        other-id) printf '=%s D3\n\n' "$((id + 1))" ;;
        die) exit 3 ;;
        hang) sleep 1000 ;;
        close) exec >&-; sleep 1000 ;;
      esac ;;
    quit) printf '%s\n\n' "$ok"; exit 0 ;;
    *) printf '%s\n\n' "$ok" ;;
  esac
done
