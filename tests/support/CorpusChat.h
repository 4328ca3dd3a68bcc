#pragma once

class RealProgramCorpus;

// A chat client (hexchat, GTK 2) in a channel of a chat server on loopback
// (FakeIrcServer): the channel's text with the members' nicks in colours
// in a column of their own, the topic over it, the members' list beside
// it, the tree of the server and its channel, and the window whole.
namespace CorpusChat {
void capture(RealProgramCorpus& corpus);
}
