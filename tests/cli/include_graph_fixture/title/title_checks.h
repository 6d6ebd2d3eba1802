// Manager checks for the figures script: one silent, one loud, one search (not a guard).

void MainTitle::Quiet()
{
    GameManager* gm = GameManager::ins;
    if (!gm) return;
}

void MainTitle::Loud()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, "no GameManager: BuildStoryScene must run before BuildTitleScene");
}

void MainTitle::Search()
{
    GameManager* gm = nullptr;
    for (Object* o : objects)
        if (!gm) gm = o->Find();
}
