SELECT B.id
FROM
    A A
    LEFT OUTER JOIN B B ON (A.id=B.a_id) AND (A.k2<>B.k2) 
