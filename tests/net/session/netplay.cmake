# Whole networked sessions between headless processes (tools/netplay): eight
# peers plainly and through loss, duplication and reordering, four over the
# IPX stand-in, and every way of leaving a session that once split or stalled
# it, clients that stay on their final scores among them or leave them as
# the next game starts. Each passes only when every peer still in the
# session ends each game with the same digest, and none plays on in a game
# without its seat; newcomers come in at the edges of a game. Games are
# short: 26 tiles.
set(netplay ${CMAKE_SOURCE_DIR}/tools/netplay/netplay.sh)
# With a 20 ms resend interval, so that losses cost little time.
set(netplay_fast_resend plain ipx host-esc quit-second leave-eturn early-start host-killed
                        linger-join join-at-start scores-stay scores-stay-one scores-after-bye
                        host-esc-stay host-esc-stay-old esc-at-start esc-at-start-lossy)
# At the shipped interval (or their own): loss, dead, frozen and slow peers,
# each dead one seen to go within 15 s and no live one dropped.
set(netplay_own_resend lossy client-killed clients-killed lobby-killed client-frozen frozen-kept
                       slow-resend)
# The limits catch a session that never ends: a loaded machine takes over
# three minutes for slow-resend (1.5 s resends at 30 % loss, 8 peers) and
# over two for the others in the sanitizer build.
foreach(scenario IN LISTS netplay_fast_resend netplay_own_resend)
  set(resend)
  if(scenario IN_LIST netplay_fast_resend)
    set(resend -R 20)
  endif()
  set(limit 400)
  if(scenario STREQUAL "slow-resend")
    set(limit 800)
  endif()
  math(EXPR timeout "${limit} + 80")
  add_test(NAME netplay_${scenario}
           COMMAND sh ${netplay} -r $<TARGET_FILE:tessera-headless> ${resend} -l ${limit}
                   -t ${CMAKE_CURRENT_SOURCE_DIR}/net/session/data/short.tts ${scenario})
  set_tests_properties(netplay_${scenario} PROPERTIES
    TIMEOUT ${timeout} SKIP_RETURN_CODE 77 LABELS net_session)
endforeach()
# A stranger floods the first client, the host's endpoints for its clients,
# or every socket of every peer, 5000 datagrams a second for 20 s, while a
# newcomer asks to join: every game ends alike, in at most 1.5 times the
# time of the same games played quietly beside it (tools/netplay/flood.sh).
foreach(driver udp ipx)
  foreach(target client host-end every)
    add_test(NAME netplay_flood_${target}_${driver}
             COMMAND sh ${CMAKE_SOURCE_DIR}/tools/netplay/flood.sh ${target}
                     -r $<TARGET_FILE:tessera-headless> -d ${driver} -l 400
                     -t ${CMAKE_CURRENT_SOURCE_DIR}/net/session/data/short.tts)
    set_tests_properties(netplay_flood_${target}_${driver} PROPERTIES
      TIMEOUT 480 SKIP_RETURN_CODE 77 LABELS net_session)
  endforeach()
endforeach()
# A run whose starting shell ends while a client is frozen (its process group
# orphaned meanwhile): the client comes back and the run passes.
add_test(NAME netplay_client-frozen_orphaned
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/net/session/orphaned_freeze.sh ${netplay}
                 -r $<TARGET_FILE:tessera-headless> -l 400
                 -t ${CMAKE_CURRENT_SOURCE_DIR}/net/session/data/short.tts client-frozen)
set_tests_properties(netplay_client-frozen_orphaned PROPERTIES
  TIMEOUT 480 SKIP_RETURN_CODE 77 LABELS net_session)
