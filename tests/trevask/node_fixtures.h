// nodes.vrx texts shared by the tests: a table of three nodes, and what
// editing the middle one (Bravo: new phone and speed) makes of it.
#pragma once

namespace varx::trevask::test {

inline constexpr const char* kBravoBefore =
    "Our nodes.\n"
    "#NODE \"Alpha\" \"East\"\n"
    "#PHONE \"111\"\n"
    "\n"
    "#NODE   \"Bravo\"  \"West\"\n"
    "; a note inside Bravo\n"
    "#PHONE \"222\"\n"
    "#DISCARD junk\n"
    "#GROUP \"One\"\n"
    "#ROOM \"Chat\" \"Talk\"\n"
    "#GROUP \"Two\" \"Deux\"\n"
    "#ROOM \"Chat\" \"Gossip\"\n"
    "#Baud 1200\n"
    "#unknown thing\n"
    "\n"
    "#NODE \"Charlie\" \"North\"\n"
    "#PHONE \"333\"\n";

// Settings the section lacked come at its end, before the next node.
inline constexpr const char* kBravoAfter =
    "Our nodes.\n"
    "#NODE \"Alpha\" \"East\"\n"
    "#PHONE \"111\"\n"
    "\n"
    "#NODE          \"Bravo\"                            \"West\" \n"
    "; a note inside Bravo\n"
    "#PHONE         \"5550199\" \n"
    "#DISCARD junk\n"
    "#GROUP \"One\"                              \"One\" \n"
    "#GROUP \"Two\"                              \"Deux\" \n"
    "#ROOM  \"Chat\"                             \"Talk\" \n"
    "#ROOM  \"Chat\"                             \"Gossip\" \n"
    "#BAUD          2400 \n"
    "#unknown thing\n"
    "\n"
    "#EXPIRE         \n"
    "#DIAL_TIMEOUT   \n"
    "#LOGIN          \n"
    "#WAIT_TIMEOUT   \n"
    "#PROTOCOL      \"\" \n"
    "#REDIAL         \n"
    "#MAIL_TMP      \"\" \n"
    "#NODE \"Charlie\" \"North\"\n"
    "#PHONE \"333\"\n";

}  // namespace varx::trevask::test
