s/^median: default /median: dravon-conv default mode /
s/^median: no-phrases /median: dravon-conv without phrase data /
s/^median: by-char /median: dravon-conv --by-char /
s/^median: iconv /median: iconv GB2312 to BIG5 /
s/^median: opencc-built /median: OpenCC 1.4.1 s2tw /
s/^median: opencc /median: OpenCC 1.1.6 s2tw (Debian) /
