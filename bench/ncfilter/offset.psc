// Moves every X by 10: the edit a filter makes on each line.
Offset('X', 10);
