// Keeps this library buildable before its first class lands; remove it
// when the folder has a source file of its own.
