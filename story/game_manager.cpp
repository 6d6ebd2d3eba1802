#include "story/game_manager.h"

#include "engine/core/scene.h"

void GameManager::Awake() { engine::RegisterInstance(ins, this); }
void GameManager::Update() {}
void GameManager::OnDestroy() { engine::UnregisterInstance(ins, this); }
void GameManager::ScriptSeparate(std::string) {}
void GameManager::PrintScript() {}
void GameManager::Story_Funtion() {}
void GameManager::ScriptPrint(std::string, std::string, std::string, std::string, std::string,
                              std::string, std::string, std::string, std::string, std::string,
                              std::string) {}
engine::Task GameManager::TypeSentence(std::string) { co_return; }
engine::Task GameManager::WaitClick(float) { co_return; }
engine::Task GameManager::MoveHiyori(std::string, std::string, float) { co_return; }
void GameManager::MoveHiyori_Suppoter(std::string, std::string) {}
void GameManager::ScriptSoundPlay_Support(std::string, std::string, std::string, std::string) {}
void GameManager::ScriptPrint_ChapterSupport_AbsoluteBack(std::string) {}
void GameManager::AbsoluteBack_Support(engine::SceneObject*, std::vector<engine::SceneObject*>, bool) {}
void GameManager::EpisodeOne() {}
void GameManager::ProgressControl() {}
void GameManager::BackTitle() {}
void GameManager::EndOfScript() {}
void GameManager::RunTitleReset() {}
void GameManager::SetFadeFlag(engine::SceneObject*, bool) {}
void GameManager::LogField(int, const std::string&, const char*) const {}
int GameManager::FieldIndex(int, const std::string&, size_t, const char*) const { return -1; }
