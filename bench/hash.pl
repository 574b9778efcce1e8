% A keyed hash of N integer keys: bench(N) puts every key with a value and gets every
% one back; reference(N) runs the same loops without the collection.
setup :- setval(hb, hb(_)), '$ccnew'(hb, hb, hb), '$cbnew'(hb, 0, 62, 'b$hash2').
clear :- '$cbfree'(hb, 0), '$cbnew'(hb, 0, 62, 'b$hash2').

puts(I, N) :- I >= N, !.
puts(I, N) :- K is (I * 7919) mod N, '$cbput'(hb, 0, K, v(I)), I1 is I + 1, puts(I1, N).
gets(I, N) :- I >= N, !.
gets(I, N) :- K is (I * 7919) mod N, '$cbget'(hb, 0, K, v(_)), I1 is I + 1, gets(I1, N).
loop(I, N) :- I >= N, !.
loop(I, N) :- _ is (I * 7919) mod N, I1 is I + 1, loop(I1, N).

bench_put(N) :- clear, puts(0, N).
bench_get(N) :- gets(0, N).
reference(N) :- loop(0, N).
