// A door server's caller names: what the session keeps of the name a BBS
// sent or a caller typed, and the name in the high scores.
#include <gtest/gtest.h>

#include <string>

#include "door/door_server.h"

namespace {

TEST(DoorServerName, KeepsPrintableTextThatFitsTheScoreFileWithTheTag) {
    struct Case {
        std::string given, tag, kept, score;
    };
    const Case cases[] = {
        {"Rosa Delgado", "lantern", "Rosa Delgado", "Rosa Delgado@lantern"},
        {"  Rosa  ", "", "Rosa", "Rosa"},
        {"R\x1b[2Josa\x07", "owl", "R?[2Josa?", "R?[2Josa?@owl"},
        {"Caf\xC3\xA9", "owl", "Caf??", "Caf??@owl"},
        // A name cannot pose as another BBS's caller.
        {"Rosa Delgado@owlnest", "lantern", "Rosa Delgado?owln", "Rosa Delgado?owln@lantern"},
        // Cut to the 25 characters of the score file, tag included, and no
        // blank left where the cut fell.
        {"Bartholomew Featherstonehaugh", "lantern", "Bartholomew Feath", "Bartholomew Feath@lantern"},
        {"Bartholomew Feat Stonehaugh", "lantern", "Bartholomew Feat", "Bartholomew Feat@lantern"},
        {"Bartholomew Featherstonehaugh", "", "Bartholomew Featherstoneh", "Bartholomew Featherstoneh"},
        {"Bartholomew Featherstonehaugh", "abcdefgh", "Bartholomew Feat", "Bartholomew Feat@abcdefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const std::string kept = ServedCallerName(c.given, c.tag);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(ScoreNameOf(kept, c.tag), c.score);
        EXPECT_LE(ScoreNameOf(kept, c.tag).size(), 25u);
    }
}

}  // namespace
