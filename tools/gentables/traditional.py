"""Whether a GBK (or GB2312-labelled) input already holds Traditional
Chinese, as the default mode's reference model decides it.

GBK holds every character of Big5, so a file of Traditional Chinese
can be written in GBK; converting it as Simplified would change
characters that both scripts write (游 to 遊, 布 to 佈, 了 to 瞭).  The
decision is made once per input, on its first distinctive characters:

- traditional-only: a Han character of GBK that OpenCC's TSCharacters
  writes otherwise in Simplified text and that STCharacters does not
  know as a Simplified form (說, 這, 裏): 3,084 characters;
- simplified-only: one that STCharacters writes otherwise in
  Traditional text, that TSCharacters does not know as a Traditional
  form and that is no Taiwan form of OpenCC's TWVariants (说, 这; not 群
  or 峰, which Taiwan writes): 2,514 characters.

The input is Traditional when, among its first SEEN distinctive
characters (all of them, if it has fewer before READ bytes or its end),
at least MINIMUM are traditional-only and they are at least RATIO times
as many as the simplified-only ones.  Per input rather than per line
or run: a line often has no distinctive character at all (游標, 檔案),
while a file has hundreds, so the input decides for all of its lines.
The decision is final at the SEEN-th distinctive character, or at READ
bytes, or at the end: a stream holds back at most READ bytes until
then.  Traditional text is then written character for character, each
as the same character in Big5 where Big5 has it and as the table
writes it otherwise.

Big5 text that is already Simplified is no real case: of the 2,514
simplified-only characters Big5 holds 51, so such text cannot be
written in Big5.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gentables import read_opencc_dict  # noqa: E402

SEEN = 16
READ = 65536
MINIMUM = 2
RATIO = 4


def scripts(chars):
    """The traditional-only and simplified-only characters among chars
    (the characters of the input encoding)."""
    st = dict(read_opencc_dict("STCharacters"))
    ts = dict(read_opencc_dict("TSCharacters"))
    taiwan = {c for _, forms in read_opencc_dict("TWVariants") for c in forms}
    traditional = {c for c, simplified in ts.items()
                   if len(c) == 1 and c in chars and c not in simplified and c not in st}
    simplified = {c for c, trad in st.items()
                  if len(c) == 1 and c in chars and c not in trad and c not in ts
                  and c not in taiwan}
    return traditional, simplified


def decide(chars, traditional, simplified):
    """Whether an input of characters chars (its first READ bytes, or
    all of it) is Traditional, and the character that decided it: the
    SEEN-th distinctive one, or the last (None when there is none); the
    converter tells it there."""
    t = s = 0
    last = None
    for k, c in enumerate(chars):
        if c in traditional:
            t += 1
        elif c in simplified:
            s += 1
        else:
            continue
        last = k
        if t + s == SEEN:
            break
    return t >= MINIMUM and t >= RATIO * s, last
