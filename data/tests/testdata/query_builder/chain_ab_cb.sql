SELECT A.id, C.id
FROM
    A A
    INNER JOIN B B ON (A.id=B.a_id) AND (C.b_id=B.id) , 
    C C
