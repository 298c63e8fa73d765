#pragma once

// Whether the web control's fallback may hand the address to the system
// shell: only web addresses (http:// and https://, in any case) without
// control characters. Any other scheme could start a program or open a
// file and is refused.
bool SWebUrlOpensInShell(const char* url);
