# Whole networked sessions between headless processes (tools/netplay): eight
# peers plainly and through loss, duplication and reordering, four over the
# IPX stand-in, and every way of leaving a session that once split it. Each
# passes only when every peer still in the session ends each game with the
# same digest; newcomers come in at the edges of a game. Games are short:
# 26 tiles.
set(netplay ${CMAKE_SOURCE_DIR}/tools/netplay/netplay.sh)
foreach(scenario plain lossy ipx host-esc quit-second leave-eturn early-start client-killed
                 host-killed
                 linger-join join-at-start)
  add_test(NAME netplay_${scenario}
           COMMAND sh ${netplay} -r $<TARGET_FILE:tessera-headless> -R 20 -l 200
                   -t ${CMAKE_CURRENT_SOURCE_DIR}/net/session/data/short.tts ${scenario})
  set_tests_properties(netplay_${scenario} PROPERTIES
    TIMEOUT 240 SKIP_RETURN_CODE 77 LABELS net_session)
endforeach()
