// Builds the game scene.
