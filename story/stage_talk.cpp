/*
 * Polls the story each frame and turns its typing state into the rig's mouth flag and the
 * animator's triggers, deciding once per line serial whether to hold the body in "talk".
 */
#include "story/stage_talk.h"

#include "engine/anim/animator.h"
#include "engine/anim/rig_renderer.h"
#include "game/expect.h"
#include "story/game_manager.h"

void StageTalk::Update()
{
    HS_EXPECT(story, "no GameManager: a character's StageTalk is built by BuildStoryScene with it");
    if (!rig) return;
    const bool typing = story->LineTyping();
    // An unset speaker would otherwise match a line whose name is empty.
    rig->talking = typing && !speaker.empty() && story->LineSpeaker() == speaker;
    if (!animator) return;
    if (story->LineSerial() != line) {
        // A new line: its cue's trigger is taken by the animator's update before this one.
        line = story->LineSerial();
        cuedTalk = false;
        checked = false;
    }
    if (!checked) {
        checked = true;
        cuedTalk = typing && animator->CurrentState() == "talk";
    }
    // Stays false until the next serial, even if "talk" starts later in this line.
    if (!cuedTalk) return;
    if (typing) {
        if (animator->CurrentState() != "talk") animator->SetTrigger("talk");
    } else {
        // A body already in another clip is left to it.
        if (animator->CurrentState() == "talk") animator->SetTrigger("idle");
        cuedTalk = false;
    }
}

void StageTalk::OnDisable()
{
    if (rig) rig->talking = false;
}
